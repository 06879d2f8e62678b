#pragma once
// A forwarding HTTP proxy on loopback, the kind a player's network puts between the program and
// the server. It takes a request in the absolute form ("GET http://host:port/path HTTP/1.1"),
// asks the origin for it in the origin form and passes the answer back byte for byte. Like real
// proxies it answers a request in the origin form with an error page of its own (400), and an
// origin it cannot reach with 502; both pages carry a body and its length. The environment scope
// below points the HTTP stack at it the way a desktop session does.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "raw_http_server.h"

namespace ylcs::testing {

class LoopbackProxy {
 public:
  LoopbackProxy() : server_([](int fd, const std::string& head) { Forward(fd, head); }) {}

  std::string Address() const { return "http://" + server_.host(); }
  // The request heads as the proxy received them.
  std::vector<std::string> requests() const { return server_.requests(); }

 private:
  static void Forward(int client, const std::string& head) {
    const std::size_t line_end = head.find("\r\n");
    const std::string line = head.substr(0, line_end);
    const std::size_t first_blank = line.find(' ');
    const std::size_t second_blank = line.rfind(' ');
    const std::string target = line.substr(first_blank + 1, second_blank - first_blank - 1);
    constexpr std::string_view kScheme = "http://";
    if (first_blank == std::string::npos || second_blank == first_blank || !target.starts_with(kScheme)) {
      SendAll(client, HttpAnswerWithLength(400, "<html>proxy: bad request</html>"));
      return;
    }
    const std::size_t path_start = target.find('/', kScheme.size());
    const std::string authority = target.substr(kScheme.size(), path_start - kScheme.size());
    const std::string path = path_start == std::string::npos ? "/" : target.substr(path_start);
    const int origin = Connect(authority);
    if (origin < 0) {
      SendAll(client, HttpAnswerWithLength(502, "<html>proxy: origin unreachable</html>"));
      return;
    }
    SendAll(origin,
            line.substr(0, first_blank) + " " + path + line.substr(second_blank) + head.substr(line_end));
    char buffer[16384];
    ssize_t got = 0;
    while ((got = ::recv(origin, buffer, sizeof buffer, 0)) > 0) {
      if (!SendAll(client, std::string_view(buffer, static_cast<std::size_t>(got)))) break;
    }
    ::close(origin);
  }

  // "ip:port" of a loopback peer; -1 when it does not answer.
  static int Connect(const std::string& authority) {
    const std::size_t colon = authority.find(':');
    const std::string ip = authority.substr(0, colon);
    const int port = colon == std::string::npos ? 80 : std::atoi(authority.c_str() + colon + 1);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, ip.c_str(), &address.sin_addr) != 1) return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
  }

  RawHttpServer server_;
};

// Sets http_proxy for the scope and takes out whatever would let a request go around it.
class ProxyEnvironment {
 public:
  explicit ProxyEnvironment(const std::string& proxy) {
    for (const char* name : kNames) saved_.push_back(Saved(name));
    for (const char* name : kNames) ::unsetenv(name);
    ::setenv("http_proxy", proxy.c_str(), 1);
  }
  ProxyEnvironment(const ProxyEnvironment&) = delete;
  ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;
  ~ProxyEnvironment() {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i]) {
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kNames[i]);
      }
    }
  }

 private:
  static constexpr const char* kNames[] = {"http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"};
  static std::optional<std::string> Saved(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  std::vector<std::optional<std::string>> saved_;
};

}  // namespace ylcs::testing
