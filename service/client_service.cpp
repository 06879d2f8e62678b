#include "client_service.h"

#include <httplib.h>

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "content_store.h"
#include "release.h"
#include "request_log.h"
#include "signing.h"

namespace ylcs::service {

namespace {

// Files at most this large are read whole when they are text with "{{host}}" in them.
constexpr std::uint64_t kTemplateLimit = 1 << 20;
constexpr std::size_t kStreamBlock = std::size_t{64} * 1024;

constexpr const char* kReleasePath = "/download/ylcskelvo";
constexpr const char* kReleaseConfigPath = "/update/ConfigYlcsKelvo.htm";
constexpr const char* kNoticePath = "/notice/ylcskelvo.txt";
// The installers the service publishes lie here; each is signed when its signature is asked for.
constexpr std::string_view kInstallerFolder = "/download/";
constexpr std::string_view kSignatureSuffix = ".minisig";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Sends a file from disk in blocks, so a file of any size costs little memory.
void StreamFile(httplib::Response& res, const std::string& path, std::uint64_t size,
                const std::string& type) {
  auto in = std::make_shared<std::ifstream>(path, std::ios::binary);
  res.set_content_provider(static_cast<std::size_t>(size), type,
                           [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             std::vector<char> block(std::min(length, kStreamBlock));
                             in->seekg(static_cast<std::streamoff>(offset));
                             in->read(block.data(), static_cast<std::streamsize>(block.size()));
                             const auto got = static_cast<std::size_t>(in->gcount());
                             if (got == 0) return false;
                             return sink.write(block.data(), got);
                           });
}

// Sends the release: at `rate` bytes per second when given (in twentieths of a second), and
// ending the connection after `cut` bytes when given, although its length announced the whole.
void StreamRelease(httplib::Response& res, const std::string& path, std::uint64_t size, std::uint64_t rate,
                   std::optional<std::uint64_t> cut) {
  auto in = std::make_shared<std::ifstream>(path, std::ios::binary);
  const std::size_t paced_block =
      rate > 0 ? static_cast<std::size_t>(std::max<std::uint64_t>(1, rate / 20)) : kStreamBlock;
  res.set_content_provider(
      static_cast<std::size_t>(size), "application/octet-stream",
      [in, rate, cut, paced_block](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        std::size_t wanted = std::min({length, kStreamBlock, paced_block});
        if (cut) {
          if (offset >= *cut) return false;
          wanted = std::min<std::size_t>(wanted, static_cast<std::size_t>(*cut - offset));
        }
        std::vector<char> block(wanted);
        in->seekg(static_cast<std::streamoff>(offset));
        in->read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in->gcount());
        if (got == 0 || !sink.write(block.data(), got)) return false;
        if (rate > 0) std::this_thread::sleep_for(std::chrono::microseconds(got * 1000000 / rate));
        return true;
      });
}

// A copy of the program with the release's mark at its end, in the temporary folder.
std::optional<std::string> StageReleaseFrom(const std::string& program) {
  auto bytes = ReadFileBytes(program);
  if (!bytes) return std::nullopt;
  *bytes += kReleaseMark;
  gchar* staged = nullptr;
  const int fd = g_file_open_tmp("ylcs-release-XXXXXX", &staged, nullptr);
  if (fd < 0) return std::nullopt;
  close(fd);
  std::string path = staged;
  g_free(staged);
  if (!g_file_set_contents(path.c_str(), bytes->data(), static_cast<gssize>(bytes->size()), nullptr)) {
    std::remove(path.c_str());
    return std::nullopt;
  }
  return path;
}

}  // namespace

struct ClientService::Impl {
  ServiceOptions options;
  std::string version;
  ContentStore content;
  RequestLog log;
  std::string release_key;
  httplib::Server server;
  int port = 0;

  std::string staged_release;  // made from --release-from, deleted at the end
  std::optional<Signer> signer;
  std::string release_signature;  // signed once, when the release is read

  Impl(ServiceOptions o, std::string v)
      : options(std::move(o)), version(std::move(v)), content(options.content_folder) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    if (!staged_release.empty()) std::remove(staged_release.c_str());
  }

  // The service's own address, as pages and configurations name it. Never the request's Host
  // header: whoever sends the request writes that, and a configuration would then send the
  // launcher wherever the header said.
  std::string OwnHost() const { return "127.0.0.1:" + std::to_string(port); }

  void Record(const httplib::Request& req) {
    LoggedRequest logged{req.method, req.target, req.path, {}};
    for (const auto& [name, value] : req.headers) {
      // The server library adds the peer's addresses as headers of its own.
      if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
        continue;
      // A session cookie is a key to the player's account: the record never holds it.
      if (EqualsIgnoringCase(name, "Cookie")) continue;
      logged.headers.emplace(name, value);
    }
    log.Write(logged);
  }

  bool IsMissing(const std::string& path) const {
    return std::find(options.missing.begin(), options.missing.end(), path) != options.missing.end();
  }

  void ServeItem(httplib::Response& res, const ContentItem& item, const std::string& name) {
    const std::string type = ContentTypeFor(name);
    if (IsTemplateText(name) && item.size <= kTemplateLimit) {
      auto text = item.on_disk() ? ReadFileBytes(item.file_path) : std::optional<std::string>(item.data);
      if (!text) {
        res.status = 500;
        return;
      }
      res.set_content(ReplaceAll(std::move(*text), "{{host}}", OwnHost()), type);
    } else if (item.on_disk()) {
      StreamFile(res, item.file_path, item.size, type);
    } else {
      res.set_content(item.data, type);
    }
  }

  void ServeContent(const httplib::Request& req, httplib::Response& res) {
    if (const auto item = content.Find(req.path)) {
      ServeItem(res, *item, req.path == "/" ? "/index.html" : req.path);
    } else {
      res.status = 404;
      res.set_content("not found", "text/plain");
    }
  }

  // A signature file: one staged in the content folder is served as it is (a test's forged or
  // stale one); otherwise the release's, or an installer's signed now. Nothing without a key.
  void ServeSignature(const httplib::Request& req, httplib::Response& res) {
    if (content.Find(req.path)) return ServeContent(req, res);
    const std::string file = req.path.substr(0, req.path.size() - kSignatureSuffix.size());
    const std::string name = file.substr(file.rfind('/') + 1);
    std::optional<std::string> signature;
    if (file == kReleasePath && !release_signature.empty()) {
      signature = release_signature;
    } else if (signer && file.starts_with(kInstallerFolder) && !file.ends_with(kSignatureSuffix)) {
      if (const auto item = content.Find(file)) {
        signature =
            item->on_disk() ? signer->SignFile(item->file_path, name) : signer->SignBytes(item->data, name);
      }
    }
    if (!signature) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    res.set_content(*signature, "text/plain; charset=utf-8");
  }

  void InstallRoutes() {
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      Record(req);
      if (!IsMissing(req.path)) return httplib::Server::HandlerResponse::Unhandled;
      res.status = 404;
      res.set_content("not found", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    });
    // The usage reports: nothing is read back, the record is the point.
    for (const char* report : {"/install.htm", "/active.htm", "/uninstall.htm"}) {
      server.Get(report,
                 [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/html"); });
    }
    // The game page reports the keys and focus changes it receives: the request log is the record.
    server.Get("/game/input", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    // So does the game list once it has loaded whole (laid out, its pictures in).
    server.Get("/webgame/loaded", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server.Get(kReleaseConfigPath, [this](const httplib::Request& req, httplib::Response& res) {
      if (const auto staged = content.Find(req.path)) return ServeItem(res, *staged, req.path);
      const std::string address =
          options.release_file.empty() ? std::string() : "http://" + OwnHost() + kReleasePath;
      res.set_content(UpdateConfigText(release_key, address), "text/html; charset=utf-8");
    });
    server.Get(kReleasePath, [this](const httplib::Request& req, httplib::Response& res) {
      std::error_code error;
      const auto size = std::filesystem::file_size(options.release_file, error);
      if (options.release_file.empty() || error) return ServeContent(req, res);
      StreamRelease(res, options.release_file, size, options.release_rate, options.release_cut);
    });
    server.Get(kNoticePath, [this](const httplib::Request& req, httplib::Response& res) {
      if (options.notice_file.empty()) return ServeContent(req, res);
      ContentItem item;
      item.file_path = options.notice_file;
      std::error_code error;
      item.size = std::filesystem::file_size(options.notice_file, error);
      if (error) {
        res.status = 404;
        return;
      }
      ServeItem(res, item, kNoticePath);
    });
    server.Get(R"(.*\.minisig)",
               [this](const httplib::Request& req, httplib::Response& res) { ServeSignature(req, res); });
    server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { ServeContent(req, res); });
  }
};

ClientService::ClientService(ServiceOptions options, std::string version)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(version))) {}

ClientService::~ClientService() = default;

bool ClientService::Prepare(std::string* error) {
  if (!impl_->log.Open(impl_->options.requests_log)) {
    *error = "cannot open the request log " + impl_->options.requests_log;
    return false;
  }
  if (!impl_->options.release_from.empty()) {
    const auto staged = StageReleaseFrom(impl_->options.release_from);
    if (!staged) {
      *error = "cannot make a release of " + impl_->options.release_from;
      return false;
    }
    impl_->staged_release = *staged;
    impl_->options.release_file = *staged;
  }
  if (!impl_->options.release_file.empty()) {
    const auto key = VersionKeyOfFile(impl_->options.release_file, impl_->version);
    if (!key) {
      *error = "cannot read the release " + impl_->options.release_file;
      return false;
    }
    impl_->release_key = *key;
  }
  if (impl_->options.release_key) impl_->release_key = *impl_->options.release_key;
  if (!impl_->options.signing_key.empty()) {
    impl_->signer = Signer::Load(impl_->options.signing_key, error);
    if (!impl_->signer) return false;
    if (!impl_->options.release_file.empty()) {
      const auto signature = impl_->signer->SignFile(impl_->options.release_file, "ylcskelvo");
      if (!signature) {
        *error = "cannot sign the release " + impl_->options.release_file;
        return false;
      }
      impl_->release_signature = *signature;
    }
  }
  impl_->InstallRoutes();
  // A port another service holds is refused, never shared (the library's default would share it).
  impl_->server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Short keep-alive waits, so a stop does not wait long for idle browser connections.
  impl_->server.set_keep_alive_timeout(1);
  return true;
}

int ClientService::Bind(int port) {
  impl_->port = port == 0 ? impl_->server.bind_to_any_port("127.0.0.1")
                          : (impl_->server.bind_to_port("127.0.0.1", port) ? port : -1);
  return impl_->port;
}

bool ClientService::Serve() { return impl_->server.listen_after_bind(); }

void ClientService::Stop() { impl_->server.stop(); }

}  // namespace ylcs::service
