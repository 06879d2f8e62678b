// The command line a start of the program receives: any other program (or a desktop file) may
// start it with any arguments. Arguments are separated by zero bytes; the first one stands for
// the program path, the second for the install folder, the rest form the argument vector.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "rules/app/launch_mode.h"
#include "rules/base/text_buffer.h"

using namespace ylcs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string program_path(input.Text());
  const std::string install_folder(input.Text());
  std::vector<std::string> args{program_path};
  while (!input.empty() && args.size() < 16) args.emplace_back(input.Text());

  const Classification c = ClassifyCommandLine(args, program_path, install_folder);
  fuzz::Require(LaunchModeName(c.mode) != nullptr);
  const bool child = c.mode == LaunchMode::NewTab || c.mode == LaunchMode::GameHall;
  if (!child) fuzz::Require(c.owner_window == 0 && c.tabs_at_start == 0);

  for (const std::string& arg : args) {
    // A value longer than its buffer reads as 0.
    if (!FitsInBuffer(arg, kTabsAtStartBufferChars))
      fuzz::Require(ReadSlashValue(arg, kTabsAtStartBufferChars) == 0);
    ReadSlashValue(arg, kOwnerWindowBufferChars);
  }
  IsInsideFolder(program_path, install_folder);
  return 0;
}
