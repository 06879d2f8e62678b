#include "request_log.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace ylcs::service {

namespace {

std::string JsonString(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string RequestJson(const LoggedRequest& request) {
  const std::size_t mark = request.target.find('?');
  const std::string query = mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
  std::string json = "{\"method\":" + JsonString(request.method) +
                     ",\"target\":" + JsonString(request.target) + ",\"path\":" + JsonString(request.path) +
                     ",\"query\":" + JsonString(query) + ",\"headers\":{";
  bool first = true;
  for (const auto& [name, value] : request.headers) {
    if (!first) json += ',';
    first = false;
    json += JsonString(name) + ":" + JsonString(value);
  }
  return json + "}}";
}

bool RequestLog::Open(const std::string& file) {
  if (file.empty()) return true;
  // For this user alone: the record holds every address the launcher asked for, with its
  // account names. Never written through a link planted where it goes.
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // A record left by an earlier run keeps its content but not a wider mode.
  if (fchmod(fd, 0600) != 0) {
    close(fd);
    return false;
  }
  file_.reset(fdopen(fd, "a"));
  if (!file_) close(fd);
  return file_ != nullptr;
}

void RequestLog::Write(const LoggedRequest& request) {
  if (!file_) return;
  // The moment of arrival on the system's monotonic clock, for benchmarks that time a page by
  // a request it makes.
  std::string line = RequestJson(request);
  line.pop_back();
  line += ",\"t_ms\":" + std::to_string(g_get_monotonic_time() / 1000) + "}\n";
  std::lock_guard lock(mutex_);
  std::fwrite(line.data(), 1, line.size(), file_.get());
  std::fflush(file_.get());
}

}  // namespace ylcs::service
