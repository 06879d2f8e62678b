#pragma once
// Which pages may give the launcher commands, and which addresses may leave it for the desktop.
// A command counts only when the frame that issued it, and every frame around it, shows a page of
// the portal (one of its domains, or a host below one) or of a host the program is configured to
// use (client service, login page, game hall): an advertisement's frame inside the portal's page,
// or a page of another site the game tab was sent to, commands nothing. Addresses are read as the
// engine serialises them (its location and origins); anything that does not read cleanly as an
// http or https address of a host counts as another host.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ylcs {

struct CommandSources {
  std::vector<std::string> portal_domains;  // the host itself or any host below it
  std::vector<std::string> hosts;           // exactly these hosts
};

// The sources of a configuration: the portal domains, and the host names (ports left out) of the
// client service and the login page ("host[:port]") and of the game hall's address.
CommandSources CommandSourcesOf(const std::vector<std::string>& portal_domains, std::string_view service_host,
                                std::string_view login_host, std::string_view gamehall_url);

// The host of an http or https address ("http://user@Host.Example:80/path" gives
// "host.example"), lower case, without a final dot; an IPv6 host keeps its brackets. Nothing for
// another scheme, no host, or a host with characters no host name has.
std::optional<std::string> PageHost(std::string_view address);

// Whether a page at this address (or an origin, "http://host:port") may give commands.
bool IsCommandSourcePage(std::string_view address, const CommandSources& sources);

// What a frame says of itself: its address, its origin (which an "about:" frame takes from the
// frame that made it) and the origins of the frames around it, innermost first.
struct FrameReport {
  std::string address;
  std::string origin;
  std::vector<std::string> ancestor_origins;
};

// Whether the frame and every frame around it show pages that may give commands. An "about:"
// frame (about:blank, about:srcdoc) is judged by its origin.
bool IsCommandFrame(const FrameReport& frame, const CommandSources& sources);

// Whether the address may be handed to the desktop's default handler: http or https with a host,
// no control characters. Other schemes (file:, a desktop file's, a handler's of its own) would open or run
// whatever the address names.
bool IsWebAddress(std::string_view address);

}  // namespace ylcs
