/*
 * Decides by host name which pages may issue the program's commands. PageHost reduces an http or
 * https address to a lower-case host without credentials, port or trailing dot. CommandSourcesOf
 * normalizes the portal domains the same way and turns the service, login and game-hall addresses
 * into exact hosts. IsCommandSourcePage matches a page against both lists, and IsCommandFrame
 * applies that test to a frame and every ancestor.
 */
#include "rules/browser/page_hosts.h"

#include <algorithm>

namespace ylcs {

namespace {

// Only ASCII letters change; other bytes stay as they are and then fail the host-name test.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerAscii);
  return lowered;
}

bool IsHostNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

bool IsIpv6Char(char c) { return (c >= 'a' && c <= 'f') || (c >= '0' && c <= '9') || c == ':' || c == '.'; }

// The scheme's name before ":", lower case; empty when the text has none.
std::string SchemeOf(std::string_view address) {
  const std::size_t colon = address.find(':');
  // A leading ":" gives no scheme.
  if (colon == std::string_view::npos || colon == 0) return {};
  return Lowered(address.substr(0, colon));
}

// The part after "scheme://" up to the path, query or fragment; nothing without "//".
std::optional<std::string_view> AuthorityOf(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || address.substr(colon + 1, 2) != "//") return std::nullopt;
  const std::string_view rest = address.substr(colon + 3);
  return rest.substr(0, rest.find_first_of("/?#\\"));
}

bool IsOnDomain(std::string_view host, std::string_view domain) {
  if (domain.empty()) return false;
  if (host == domain) return true;
  // A subdomain must end in a dot plus the domain: "a.portal.example" is on "portal.example", but
  // "xportal.example" is not.
  return host.size() > domain.size() + 1 && host[host.size() - domain.size() - 1] == '.' &&
         host.substr(host.size() - domain.size()) == domain;
}

}  // namespace

std::optional<std::string> PageHost(std::string_view address) {
  const std::string scheme = SchemeOf(address);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  const auto authority = AuthorityOf(address);
  if (!authority) return std::nullopt;
  // Credentials before the host ("http://portal.example@evil.test/") are no part of it.
  std::string_view host_port = *authority;
  if (const std::size_t at = host_port.rfind('@'); at != std::string_view::npos)
    host_port = host_port.substr(at + 1);

  std::string host;
  std::string_view port;
  if (!host_port.empty() && host_port.front() == '[') {
    const std::size_t close = host_port.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = Lowered(host_port.substr(0, close + 1));
    // A bracketed host keeps its brackets and needs at least one character between them, each a
    // hex digit, colon or dot.
    if (host.size() < 3 || !std::all_of(host.begin() + 1, host.end() - 1, IsIpv6Char)) return std::nullopt;
    const std::string_view after = host_port.substr(close + 1);
    // Only a port may follow the closing bracket.
    if (!after.empty() && after.front() != ':') return std::nullopt;
    port = after.empty() ? after : after.substr(1);
  } else {
    // The first colon ends the host, and everything after it is taken as the port.
    const std::size_t colon = host_port.find(':');
    host = Lowered(host_port.substr(0, colon));
    if (colon != std::string_view::npos) port = host_port.substr(colon + 1);
    // "portal.example." names the same host as "portal.example".
    if (!host.empty() && host.back() == '.') host.pop_back();
    if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostNameChar)) return std::nullopt;
  }
  if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return host;
}

CommandSources CommandSourcesOf(const std::vector<std::string>& portal_domains, std::string_view service_host,
                                std::string_view login_host, std::string_view gamehall_url) {
  CommandSources sources;
  for (const std::string& domain : portal_domains) {
    std::string lowered = Lowered(domain);
    if (!lowered.empty() && lowered.back() == '.') lowered.pop_back();
    if (!lowered.empty()) sources.portal_domains.push_back(std::move(lowered));
  }
  // The service and login hosts are wrapped in http addresses so PageHost parses them like pages.
  // A port given with them is dropped, and a value PageHost rejects is left out.
  const std::string addresses[] = {"http://" + std::string(service_host) + "/",
                                   "http://" + std::string(login_host) + "/", std::string(gamehall_url)};
  for (const std::string& address : addresses) {
    if (auto host = PageHost(address)) sources.hosts.push_back(std::move(*host));
  }
  return sources;
}

bool IsCommandSourcePage(std::string_view address, const CommandSources& sources) {
  const auto host = PageHost(address);
  if (!host) return false;
  // Exact hosts match whatever the scheme or port.
  if (std::find(sources.hosts.begin(), sources.hosts.end(), *host) != sources.hosts.end()) return true;
  return std::any_of(sources.portal_domains.begin(), sources.portal_domains.end(),
                     [&](const std::string& domain) { return IsOnDomain(*host, domain); });
}

bool IsCommandFrame(const FrameReport& frame, const CommandSources& sources) {
  // An "about:" frame has no host of its own, so it is judged by its origin.
  const bool made_by_another = SchemeOf(frame.address) == "about";
  if (!IsCommandSourcePage(made_by_another ? frame.origin : frame.address, sources)) return false;
  // Every ancestor must pass too; a frame with no ancestors is judged by its own address alone.
  return std::all_of(frame.ancestor_origins.begin(), frame.ancestor_origins.end(),
                     [&](const std::string& origin) { return IsCommandSourcePage(origin, sources); });
}

bool IsWebAddress(std::string_view address) {
  const std::string scheme = SchemeOf(address);
  if (scheme != "http" && scheme != "https") return false;
  // A host in any script may follow; the browser makes of it what it makes of any link.
  const auto authority = AuthorityOf(address);
  if (!authority) return false;
  // Without "@", rfind returns npos, and npos + 1 wraps to 0, so the whole authority is the host.
  const std::string_view host = authority->substr(authority->rfind('@') + 1);
  // An empty host, or one that starts with a port, is refused, and so is any control character
  // anywhere in the address.
  return !host.empty() && host.front() != ':' && std::none_of(address.begin(), address.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20;
  });
}

}  // namespace ylcs
