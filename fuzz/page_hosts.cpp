// What a frame says of itself when it issues a command (its address, its origin, the origins
// around it), the addresses handed to the desktop's browser and the game codes of the game list:
// any page may put any text there.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "rules/browser/app_commands.h"
#include "rules/browser/page_hosts.h"

using namespace ylcs;

namespace {

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const CommandSources sources = CommandSourcesOf({"kelvo.example", std::string(input.Text())}, input.Text(),
                                                  "127.0.0.1:8080", std::string(input.Text()));
  FrameReport frame{std::string(input.Text()), std::string(input.Text()), {}};
  while (!input.empty()) frame.ancestor_origins.emplace_back(input.Text());

  for (const std::string& address : {frame.address, frame.origin}) {
    const auto host = PageHost(address);
    if (host) {
      fuzz::Require(!host->empty());
      for (const char c : *host) fuzz::Require(!(c >= 'A' && c <= 'Z'));
    }
    // A page gives commands only when its host is one of the sources, or lies below a domain.
    if (IsCommandSourcePage(address, sources)) {
      fuzz::Require(host.has_value());
      bool named = false;
      for (const std::string& known : sources.hosts) named |= *host == known;
      for (const std::string& domain : sources.portal_domains)
        named |= *host == domain || EndsWith(*host, "." + domain);
      fuzz::Require(named);
    }
    if (IsWebAddress(address)) {
      std::string scheme = address.substr(0, address.find(':'));
      for (char& c : scheme) c = g_ascii_tolower(c);
      fuzz::Require(scheme == "http" || scheme == "https");
    }
    if (IsGameCode(address))
      fuzz::Require(address.size() <= 32 && address.find_first_of("./\\?#% ") == std::string::npos);
  }
  // A frame counts only when every frame around it does.
  if (IsCommandFrame(frame, sources)) {
    for (const std::string& origin : frame.ancestor_origins)
      fuzz::Require(IsCommandSourcePage(origin, sources));
  }
  return 0;
}
