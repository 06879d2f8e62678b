// The "app:" URLs the program's pages navigate to, the login text inside them and the game list's
// "entergame" command: any page may send any URL.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "rules/app/program_messages.h"
#include "rules/browser/app_commands.h"

using namespace ylcs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view url(reinterpret_cast<const char*>(data), size);
  HostNavigationRule(url);

  const LoginCommand command = ParseLoginCommand(url);
  if (command.kind == LoginCommandKind::LoadGame) {
    // The caption is made of the parts and must fit the copy-data request that carries it.
    const LoginText& parts = command.parts;
    fuzz::Require(parts.caption == parts.server + "服-" + parts.server_name + "-" + parts.account);
    fuzz::Require(parts.caption.size() <= static_cast<std::size_t>(kMaxCopyDataBytes));
  }
  if (command.kind == LoginCommandKind::NotACommand) fuzz::Require(command.login_text.empty());

  std::string decoded;
  if (DecodeLoginText(url, decoded)) {
    // Only a text with "%" goes through the 256-byte buffer; one without is taken as it stands.
    fuzz::Require(url.find('%') == std::string_view::npos || url.size() < 256);
    SplitLoginText(decoded);
  }
  SplitLoginText(url);

  const EnterGameCommand enter = ParseEnterGameCommand(url, "http://hall.example/");
  if (!enter.recognized) fuzz::Require(enter.launcher.empty());
  return 0;
}
