// The program's messages between processes: each comes back as itself from its own encoding, with
// the traditional numbers on the way, and a receiver takes nothing it never takes.
#include "rules/app/program_messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace ylcs {
namespace {

TEST(ProgramMessages, EveryMessageToAMainWindowComesBackAsItself) {
  using namespace to_main_window;
  const struct {
    MainWindowMessage message;
    PostedItems items;
  } cases[] = {
      {FrameReady{0x1200003, true}, {WM_GAMEFRAME_READY, 0x1200003, 1}},
      {LoginGivenUp{}, {WM_SYSCOMMAND, SC_CLOSE, kSynthesizedMarker}},
      {SystemClose{}, {WM_SYSCOMMAND, SC_CLOSE, 0}},
      {HandedKey{false, 9, 0x000F0001}, {WM_KEYDOWN, 9, 0x000F0001}},
      {HandedKey{true, 121, 0x20440001}, {WM_SYSKEYDOWN, 121, 0x20440001}},
      {HotkeysChanged{}, {WM_HOTKEYS_CHANGED, 0, 0}},
      {AddAccount{true}, {WM_ADD_ACCOUNT, 1, 0}},
      {KeyAction{kSoundKeyAction}, {WM_KEY_ACTION, kSoundKeyAction, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items.message);
    const PostedItems items = Encode(c.message);
    EXPECT_EQ(items.message, c.items.message);
    EXPECT_EQ(items.wparam, c.items.wparam);
    EXPECT_EQ(items.lparam, c.items.lparam);
    const auto back = DecodeMainWindowMessage(items);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->index(), c.message.index());
  }
}

TEST(ProgramMessages, EveryMessageToAFrameComesBackAsItself) {
  using namespace to_frame;
  const std::vector<FrameMessage> messages = {Close{},
                                              SetMute{true},
                                              SetMute{false},
                                              ReloadHotkeys{},
                                              ClearBrowserData{},
                                              ReloadKey{kSynthesizedMarker},
                                              FavoritesKey{0x00200001}};
  for (const FrameMessage& message : messages) {
    const auto back = DecodeFrameMessage(Encode(message));
    ASSERT_TRUE(back.has_value()) << message.index();
    EXPECT_EQ(back->index(), message.index());
  }
  const auto mute = DecodeFrameMessage(Encode(SetMute{true}));
  EXPECT_TRUE(std::get<SetMute>(*mute).muted);
  EXPECT_EQ(std::get<ReloadKey>(*DecodeFrameMessage(Encode(ReloadKey{kSynthesizedMarker}))).lparam,
            kSynthesizedMarker);
}

// Numbers a window never takes from another process, and parameters it never acts on: a client of
// the display sending them gets nothing done.
TEST(ProgramMessages, WhatAReceiverNeverTakesDecodesToNothing) {
  const PostedItems to_main_window[] = {
      {WM_COMMAND, 1001, 0},
      {WM_TIMER, 1, 0},
      {WM_USER + 1, 1, 0x0202},  // the tray icon's callback message of old
      {WM_USER + 3, 0, 0},       // and its menu
      {WM_SYSCOMMAND, SC_MINIMIZE, 0},
      {WM_SYSCOMMAND, SC_CLOSE, 5},
      {WM_ADD_ACCOUNT, 2, 0},
      {WM_CLOSE, 0, 0},
      {0x7777, 1, 2},
  };
  for (const PostedItems& items : to_main_window)
    EXPECT_FALSE(DecodeMainWindowMessage(items)) << items.message;
  const PostedItems to_frame[] = {
      {WM_KEYDOWN, 9, 0},         {WM_CHAR, 4, 0x00210001},
      {WM_CHAR, 'd', 0x00200001}, {WM_SYSCOMMAND, SC_MINIMIZE, 0},
      {WM_GAMEFRAME_READY, 1, 0}, {0x7777, 1, 2},
  };
  for (const PostedItems& items : to_frame) EXPECT_FALSE(DecodeFrameMessage(items)) << items.message;
}

}  // namespace
}  // namespace ylcs
