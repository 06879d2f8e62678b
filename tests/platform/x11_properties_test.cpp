// GoogleTest first: Xlib's macros (None) would break its headers.
#include <gtest/gtest.h>

#include "platform/x11_properties.h"

#include <string>
#include <vector>

#include "platform/x11_handles.h"

namespace ylcs {
namespace {

// A window of the test's own on a connection of its own, with properties written as other
// programs (a window manager, a peer) write them.
class XPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display_) << "no X display";
    window_ = XCreateSimpleWindow(display_.get(), DefaultRootWindow(display_.get()), 0, 0, 10, 10, 0, 0, 0);
  }
  void TearDown() override {
    if (display_) XDestroyWindow(display_.get(), window_);
  }

  Atom AtomOf(const char* name) { return XInternAtom(display_.get(), name, False); }
  void Write32(const char* name, Atom type, const std::vector<long>& items) {
    XChangeProperty(display_.get(), window_, AtomOf(name), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
  }
  void Write8(const char* name, Atom type, const std::string& bytes) {
    XChangeProperty(display_.get(), window_, AtomOf(name), type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  }

  XDisplayPtr display_{XOpenDisplay(nullptr)};
  Window window_ = 0;
};

// Each reader gives the items of its own type only: a property of another type, of another
// format, or none reads as empty, never as the other type's bytes.
TEST_F(XPropertiesTest, ReadersGiveItemsOfTheirOwnTypeOnly) {
  Display* x = display_.get();
  const Atom state_above = AtomOf("_NET_WM_STATE_ABOVE");
  const Atom state_hidden = AtomOf("_NET_WM_STATE_HIDDEN");
  Write32("_TEST_PID", XA_CARDINAL, {4242, 7});
  Write32("_TEST_STATE", XA_ATOM, {static_cast<long>(state_above), static_cast<long>(state_hidden)});
  Write32("_TEST_LIST", XA_WINDOW, {0x1200001, 0x1400003, 0x1600005});
  Write32("_TEST_WRONG_TYPE", XA_WINDOW, {1});
  Write8("_TEST_EIGHT_BITS", XA_CARDINAL, "ab");
  Write8("_TEST_TEXT", AtomOf("UTF8_STRING"), "云岭传说");

  EXPECT_EQ(ReadXCardinals(x, window_, "_TEST_PID"), (std::vector<unsigned long>{4242, 7}));
  EXPECT_EQ(ReadXCardinal(x, window_, "_TEST_PID"), 4242ul);
  EXPECT_EQ(ReadXAtoms(x, window_, "_TEST_STATE"), (std::vector<Atom>{state_above, state_hidden}));
  EXPECT_EQ(ReadXWindows(x, window_, "_TEST_LIST"), (std::vector<Window>{0x1200001, 0x1400003, 0x1600005}));
  EXPECT_TRUE(ReadXCardinals(x, window_, "_TEST_WRONG_TYPE").empty());
  EXPECT_FALSE(ReadXCardinal(x, window_, "_TEST_WRONG_TYPE"));
  EXPECT_TRUE(ReadXCardinals(x, window_, "_TEST_EIGHT_BITS").empty());
  EXPECT_TRUE(ReadXWindows(x, window_, "_TEST_ABSENT").empty());
  EXPECT_FALSE(ReadXCardinal(x, window_, "_TEST_ABSENT"));

  EXPECT_TRUE(HasXProperty(x, window_, "_TEST_WRONG_TYPE"));
  EXPECT_FALSE(HasXProperty(x, window_, "_TEST_ABSENT"));

  const XProperty text = ReadXProperty(x, window_, "_TEST_TEXT");
  EXPECT_EQ(text.type, AtomOf("UTF8_STRING"));
  EXPECT_EQ(text.format, 8);
  EXPECT_EQ(text.bytes, "云岭传说");
  EXPECT_EQ(text.bytes_after, 0u);
}

// A bounded read says what it left, and a window that is gone reads as one without properties.
TEST_F(XPropertiesTest, BoundedReadsAndGoneWindows) {
  Display* x = display_.get();
  Write8("_TEST_TEXT", AtomOf("UTF8_STRING"), "0123456789");
  const XProperty head = ReadXProperty(x, window_, "_TEST_TEXT", AnyPropertyType, 1);
  EXPECT_EQ(head.bytes, "0123");
  EXPECT_EQ(head.bytes_after, 6u);

  Write32("_TEST_PID", XA_CARDINAL, {4242});
  const Window gone = window_;
  XDestroyWindow(x, gone);
  window_ = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
  XSync(x, False);
  auto* previous = XSetErrorHandler(+[](Display*, XErrorEvent*) { return 0; });
  const XProperty after = ReadXProperty(x, gone, "_TEST_PID");
  const auto pid = ReadXCardinal(x, gone, "_TEST_PID");
  XSync(x, False);
  XSetErrorHandler(previous);
  EXPECT_EQ(after.type, static_cast<Atom>(None));
  EXPECT_TRUE(after.items.empty());
  EXPECT_FALSE(pid);
}

}  // namespace
}  // namespace ylcs
