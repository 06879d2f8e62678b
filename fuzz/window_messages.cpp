// Window messages as other processes send them: posts and copy-data requests with any items, and
// copy-data texts of any bytes, taken the way the main window takes them into its game tabs, and
// posts decoded as the main window and the game frame decode them.
#include <cstdint>
#include <set>
#include <string>

#include "fuzz_input.h"
#include "platform/message_payloads.h"
#include "rules/app/program_messages.h"
#include "rules/mainwnd/game_tabs.h"

using namespace ylcs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  GameTabs tabs;
  for (int round = 0; round < 32 && !input.empty(); ++round) {
    MessageItems items{};
    for (auto& item : items) item = input.Word();
    const std::uint8_t what = input.Byte();
    switch (what % 4) {
      case 0: {
        const WindowMessage post = DecodePost(items);
        fuzz::Require(post.message == items[0] && static_cast<std::uint32_t>(post.lparam) == items[2]);
        // What a main window or a frame takes from it encodes back to items that decode the same.
        const PostedItems posted{post.message, post.wparam, post.lparam};
        if (const auto to_main = DecodeMainWindowMessage(posted))
          fuzz::Require(DecodeMainWindowMessage(Encode(*to_main))->index() == to_main->index());
        if (const auto to_frame = DecodeFrameMessage(posted))
          fuzz::Require(DecodeFrameMessage(Encode(*to_frame))->index() == to_frame->index());
        break;
      }
      case 1: {
        const CopyDataAsk ask = DecodeCopyDataAsk(items);
        const std::string_view bytes = input.Text();
        const CopyDataProperty property{(what & 4) != 0, (what & 8) != 0 ? 8 : 32, (what & 16) != 0 ? 1u : 0u,
                                        bytes};
        if (const auto text = CopyDataText(property)) {
          fuzz::Require(*text == bytes && property.utf8_string_type && property.format == 8);
          tabs.AddCaption(ask.sender_pid, *text);
        }
        break;
      }
      case 2: {
        const int index = tabs.AddFrame(static_cast<pid_t>(items[0]), items[1]);
        fuzz::Require(index == tabs.count() - 1);
        break;
      }
      default:
        if (tabs.count() > 0)
          tabs.Remove(static_cast<int>(items[0] % static_cast<std::uint32_t>(tabs.count())));
        tabs.DropPending(static_cast<pid_t>(items[1]));
        break;
    }
    // One account on one server is one tab: shown captions never repeat.
    std::set<std::string> captions;
    for (const GameTab& tab : tabs.tabs())
      fuzz::Require(tab.caption.empty() || captions.insert(tab.caption).second);
  }
  return 0;
}
