/*
 * Translates the typed messages for main windows and game frames to and from the number and two
 * parameters a message carries between processes. Each Encode visits the variant and packs one
 * alternative. Each decoder switches on the number and, where two alternatives share a number,
 * tells them apart by a parameter. It returns nothing for numbers or parameters the receiver does
 * not take.
 */
#include "rules/app/program_messages.h"

#include "rules/base/overloaded.h"
#include "rules/hotkeys/virtual_keys.h"

namespace ylcs {

namespace {

constexpr std::uint32_t kF5 = static_cast<std::uint32_t>(VK_F5);

}  // namespace

PostedItems Encode(const MainWindowMessage& message) {
  return std::visit(Overloaded{
                        [](const to_main_window::FrameReady& m) {
                          // game_list goes as lparam 1 or 0, and decoding counts any nonzero
                          // lparam as true.
                          return PostedItems{WM_GAMEFRAME_READY, m.frame, m.game_list ? 1 : 0};
                        },
                        [](const to_main_window::LoginGivenUp&) {
                          // This has the same number and wparam as SystemClose, so only the marker
                          // in lparam lets the decoder tell a given-up login apart.
                          return PostedItems{WM_SYSCOMMAND, SC_CLOSE, kSynthesizedMarker};
                        },
                        [](const to_main_window::SystemClose&) {
                          return PostedItems{WM_SYSCOMMAND, SC_CLOSE, 0};
                        },
                        [](const to_main_window::HandedKey& m) {
                          // The alt flag survives only as the choice between WM_SYSKEYDOWN and
                          // WM_KEYDOWN.
                          return PostedItems{m.alt ? WM_SYSKEYDOWN : WM_KEYDOWN,
                                             static_cast<std::uint32_t>(m.virtual_key), m.lparam};
                        },
                        [](const to_main_window::HotkeysChanged&) {
                          return PostedItems{WM_HOTKEYS_CHANGED, 0, 0};
                        },
                        [](const to_main_window::AddAccount& m) {
                          // Only 0 or 1 is sent, the two values decoding accepts.
                          return PostedItems{WM_ADD_ACCOUNT, m.new_tab ? 1u : 0u, 0};
                        },
                        [](const to_main_window::KeyAction& m) {
                          // The action is checked neither here nor in decoding, so any value
                          // reaches the main window.
                          return PostedItems{WM_KEY_ACTION, m.action, 0};
                        },
                    },
                    message);
}

PostedItems Encode(const FrameMessage& message) {
  return std::visit(Overloaded{
                        [](const to_frame::Close&) {
                          // No marker is set, since a frame's decoder ignores lparam for SC_CLOSE.
                          return PostedItems{WM_SYSCOMMAND, SC_CLOSE, 0};
                        },
                        [](const to_frame::SetMute& m) {
                          return PostedItems{WM_SET_MUTE, m.muted ? 1u : 0u, 0};
                        },
                        [](const to_frame::ReloadHotkeys&) {
                          return PostedItems{WM_RELOAD_HOTKEYS, 0, 0};
                        },
                        [](const to_frame::ClearBrowserData&) {
                          return PostedItems{WM_CLEAR_BROWSER_DATA, 0, 0};
                        },
                        [](const to_frame::ReloadKey& m) {
                          // The caller's lparam is kept so the marker from the main window's menu
                          // reaches the frame.
                          return PostedItems{WM_KEYDOWN, kF5, m.lparam};
                        },
                        [](const to_frame::FavoritesKey& m) {
                          return PostedItems{WM_CHAR, kCtrlDCharacter, m.lparam};
                        },
                    },
                    message);
}

std::optional<MainWindowMessage> DecodeMainWindowMessage(const PostedItems& items) {
  switch (items.message) {
    case WM_GAMEFRAME_READY: return to_main_window::FrameReady{items.wparam, items.lparam != 0};
    case WM_SYSCOMMAND:
      if (items.wparam != SC_CLOSE) return std::nullopt;
      // Other lparam values with SC_CLOSE are dropped, as is any other system command.
      if (items.lparam == kSynthesizedMarker) return to_main_window::LoginGivenUp{};
      if (items.lparam == 0) return to_main_window::SystemClose{};
      return std::nullopt;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Any key code passes here, and which key it is is left to the receiver.
      return to_main_window::HandedKey{items.message == WM_SYSKEYDOWN, static_cast<int>(items.wparam),
                                       items.lparam};
    case WM_HOTKEYS_CHANGED: return to_main_window::HotkeysChanged{};
    case WM_ADD_ACCOUNT:
      // The prompt's two answers; any other value asks for nothing.
      if (items.wparam > 1) return std::nullopt;
      return to_main_window::AddAccount{items.wparam == 1};
    case WM_KEY_ACTION: return to_main_window::KeyAction{items.wparam};
    default: return std::nullopt;
  }
}

std::optional<FrameMessage> DecodeFrameMessage(const PostedItems& items) {
  switch (items.message) {
    case WM_SYSCOMMAND:
      if (items.wparam == SC_CLOSE) return to_frame::Close{};
      return std::nullopt;
    // Any nonzero wparam mutes.
    case WM_SET_MUTE: return to_frame::SetMute{items.wparam != 0};
    case WM_RELOAD_HOTKEYS: return to_frame::ReloadHotkeys{};
    case WM_CLEAR_BROWSER_DATA: return to_frame::ClearBrowserData{};
    case WM_KEYDOWN:
      // Only F5 is taken as a key press, and other keys are dropped.
      if (items.wparam == kF5) return to_frame::ReloadKey{items.lparam};
      return std::nullopt;
    case WM_CHAR:
      // IsCtrlDCharacter judges both parameters, and anything else is dropped.
      if (IsCtrlDCharacter(items.wparam, items.lparam)) return to_frame::FavoritesKey{items.lparam};
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace ylcs
