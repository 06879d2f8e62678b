/*
 * Finds the content for a request path. The path must first pass IsPlainPath, and "/" stands for
 * "/index.html". It is then looked up in the optional content folder on disk, falling back to
 * resources compiled into the program under a fixed prefix. A disk item carries a file path and
 * size and no bytes; a resource item carries its bytes copied out. The file also reads whole files
 * and maps names to a content type and to whether they are template text.
 */
#include "content_store.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

namespace ylcs::service {

namespace {

constexpr std::string_view kResourcePrefix = "/org/kelvo/ylcskelvo/service/content";

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A request path made of plain names: no "." or ".." step, no empty step, no backslash or zero.
bool IsPlainPath(std::string_view path) {
  // Only absolute paths pass; an empty path is refused.
  if (path.empty() || path.front() != '/') return false;
  std::size_t start = 1;
  // The `<=` lets a trailing slash yield an empty last step, so it is refused. For "/a/" the step
  // "a" leaves start at 3, equal to the size, and the next step is empty. For "/a/b" the steps are
  // "a" and "b", then start is 5 and the loop ends.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view step = path.substr(start, end - start);
    if (step.empty() || step == "." || step == "..") return false;
    if (step.find('\\') != std::string_view::npos || step.find('\0') != std::string_view::npos) return false;
    start = end + 1;
  }
  return true;
}

std::optional<ContentItem> FromFolder(const std::string& folder, std::string_view path) {
  if (folder.empty()) return std::nullopt;
  // The leading slash is dropped so the operator appends a relative path; an absolute right side
  // would replace the folder.
  const std::filesystem::path file = std::filesystem::path(folder) / std::string(path.substr(1));
  std::error_code error;
  // Directories and absent files fail here, and the lookup then falls through to the resources.
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  ContentItem item;
  item.file_path = file.string();
  item.size = size;
  return item;
}

std::optional<ContentItem> FromResources(std::string_view path) {
  const std::string name = std::string(kResourcePrefix) + std::string(path);
  // A name not among the resources gives null, and that becomes nothing found.
  GBytes* bytes = g_resources_lookup_data(name.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  ContentItem item;
  // The bytes are copied before the unref below releases the buffer.
  item.data.assign(data, size);
  item.size = size;
  g_bytes_unref(bytes);
  return item;
}

}  // namespace

std::optional<ContentItem> ContentStore::Find(std::string_view path) const {
  const std::string_view name = path == "/" ? std::string_view("/index.html") : path;
  if (!IsPlainPath(name)) return std::nullopt;
  // A file in the folder wins over a built-in one of the same name.
  if (auto item = FromFolder(folder_, name)) return item;
  return FromResources(name);
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read in blocks: the whole file, including a last block shorter than the buffer.
  std::string bytes;
  std::array<char, std::size_t{64} * 1024> block{};
  // The last read fails on a short block, but its gcount is still above zero, so it is appended;
  // the next pass reads nothing and ends the loop.
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
    bytes.append(block.data(), static_cast<std::size_t>(in.gcount()));
  // End of file alone is not an error; only a failed read is.
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::string ContentTypeFor(std::string_view path) {
  // Suffixes are compared case-sensitively, so ".HTML" falls through to the octet-stream type.
  if (EndsWith(path, ".html") || EndsWith(path, ".htm")) return "text/html; charset=utf-8";
  if (EndsWith(path, ".txt")) return "text/plain; charset=utf-8";
  if (EndsWith(path, ".css")) return "text/css; charset=utf-8";
  if (EndsWith(path, ".js")) return "text/javascript; charset=utf-8";
  if (EndsWith(path, ".png")) return "image/png";
  if (EndsWith(path, ".jpg")) return "image/jpeg";
  if (EndsWith(path, ".svg")) return "image/svg+xml";
  if (EndsWith(path, ".ico")) return "image/x-icon";
  if (EndsWith(path, ".wav")) return "audio/wav";
  return "application/octet-stream";
}

// These are the suffixes whose text gets "{{host}}" replaced when it is served.
bool IsTemplateText(std::string_view path) {
  return EndsWith(path, ".html") || EndsWith(path, ".htm") || EndsWith(path, ".txt");
}

}  // namespace ylcs::service
