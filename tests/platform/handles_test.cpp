#include "platform/handles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/idle_call.h"

namespace ylcs {
namespace {

struct Finalized {
  static void Note(gpointer data, GObject*) { *static_cast<bool*>(data) = true; }
};

TEST(Handles, GObjectPtrOwnsExactlyItsReferences) {
  bool finalized = false;
  auto* object = static_cast<GObject*>(g_object_new(G_TYPE_OBJECT, nullptr));
  g_object_weak_ref(object, Finalized::Note, &finalized);
  {
    auto owner = GObjectPtr<GObject>::Adopt(object);
    {
      auto second = GObjectPtr<GObject>::Ref(object);
      EXPECT_EQ(object->ref_count, 2u);
    }
    EXPECT_FALSE(finalized);
    auto moved = std::move(owner);
    EXPECT_EQ(moved.get(), object);
  }
  EXPECT_TRUE(finalized);
}

TEST(Handles, SourceIdRemovesItsSourceWithTheOwner) {
  int fired = 0;
  auto count = +[](gpointer data) -> gboolean {
    ++*static_cast<int*>(data);
    return G_SOURCE_CONTINUE;
  };
  {
    GSourceId timer(g_idle_add(count, &fired));
    g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(fired, 1);
    GSourceId moved(std::move(timer));
    EXPECT_FALSE(timer);
  }
  // Gone with its owner: a later iteration has nothing to run.
  EXPECT_FALSE(g_main_context_iteration(nullptr, FALSE));
  EXPECT_EQ(fired, 1);
}

// An idle call runs once with its slot already empty (so it may leave the next one), never after
// its slot was reset or went with its owner, and a new call withdraws the pending one.
TEST(Handles, IdleCallRunsOnceUnlessItsSlotGoesFirst) {
  const auto run_pending = [] {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  };
  std::vector<std::string> ran;
  GSourceId slot;
  bool slot_empty_while_running = false;
  RunWhenIdle(slot, [&] {
    ran.push_back("first");
    slot_empty_while_running = !slot;
    RunWhenIdle(slot, [&] { ran.push_back("left by the first"); });
  });
  EXPECT_TRUE(slot);
  run_pending();
  EXPECT_TRUE(slot_empty_while_running);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "left by the first"}));
  EXPECT_FALSE(slot);

  ran.clear();
  RunWhenIdle(slot, [&] { ran.push_back("withdrawn"); });
  RunWhenIdle(slot, [&] { ran.push_back("replacing"); });
  run_pending();
  EXPECT_EQ(ran, std::vector<std::string>{"replacing"});

  ran.clear();
  RunWhenIdle(slot, [&] { ran.push_back("reset"); });
  slot.reset();
  {
    auto owner = std::make_unique<GSourceId>();
    RunWhenIdle(*owner, [&] { ran.push_back("owner gone"); });
  }
  run_pending();
  EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace ylcs
