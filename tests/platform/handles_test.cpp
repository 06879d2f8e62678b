#include "platform/handles.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/fd.h"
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

// Sink takes a new object's floating reference as the owner's only one (a widget made for a
// container), and a further reference to an object someone else holds.
TEST(Handles, GObjectPtrSinksAFloatingReference) {
  bool finalized = false;
  auto* floating = static_cast<GObject*>(g_object_new(G_TYPE_INITIALLY_UNOWNED, nullptr));
  g_object_weak_ref(floating, Finalized::Note, &finalized);
  {
    auto owner = GObjectPtr<GObject>::Sink(floating);
    EXPECT_FALSE(g_object_is_floating(floating));
    EXPECT_EQ(floating->ref_count, 1u);
  }
  EXPECT_TRUE(finalized);

  finalized = false;
  auto held = GObjectPtr<GObject>::Adopt(static_cast<GObject*>(g_object_new(G_TYPE_OBJECT, nullptr)));
  g_object_weak_ref(held.get(), Finalized::Note, &finalized);
  { auto second = GObjectPtr<GObject>::Sink(held.get()); }
  EXPECT_FALSE(finalized);
  EXPECT_EQ(held.get()->ref_count, 1u);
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

// Runs the main loop until `done` holds (or long past any timer of these tests).
template <typename Done>
bool IterateUntil(Done done) {
  const gint64 give_up = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  while (!done() && g_get_monotonic_time() < give_up) g_main_context_iteration(nullptr, TRUE);
  return done();
}

void RunPending() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// A descriptor is closed exactly once, by whoever holds it last; one handed over stays open.
TEST(Handles, FdClosesWhatItHoldsOnce) {
  const auto is_open = [](int fd) { return fcntl(fd, F_GETFD) != -1; };
  int raw = -1;
  {
    Fd first(open("/dev/null", O_RDONLY | O_CLOEXEC));
    raw = first.get();
    ASSERT_TRUE(first);
    Fd second(std::move(first));
    EXPECT_FALSE(first);
    Fd third;
    third = std::move(second);
    EXPECT_TRUE(is_open(raw));
  }
  EXPECT_FALSE(is_open(raw));

  Fd handed(open("/dev/null", O_RDONLY | O_CLOEXEC));
  raw = handed.release();
  EXPECT_FALSE(handed);
  EXPECT_TRUE(is_open(raw));
  Fd closing(raw);
  EXPECT_TRUE(closing.Close());
  EXPECT_FALSE(is_open(raw));
  EXPECT_TRUE(closing.Close()) << "closing nothing is no failure";
}

// A delayed call behaves as an idle call: once, with its slot empty, withdrawn by a reset or a
// new call; whole seconds take the coarse timer and still fire.
TEST(Handles, DelayedCallRunsOnceUnlessItsSlotGoesFirst) {
  using std::chrono::milliseconds;
  std::vector<std::string> ran;
  GSourceId slot;
  bool slot_empty_while_running = false;
  RunLater(slot, milliseconds(1), [&] { ran.push_back("withdrawn"); });
  RunLater(slot, milliseconds(2), [&] {
    ran.push_back("replacing");
    slot_empty_while_running = !slot;
  });
  ASSERT_TRUE(IterateUntil([&] { return !slot; }));
  EXPECT_TRUE(slot_empty_while_running);
  EXPECT_EQ(ran, std::vector<std::string>{"replacing"});

  ran.clear();
  GSourceId later;
  RunLater(slot, milliseconds(1), [&] { ran.push_back("reset"); });
  slot.reset();
  {
    GSourceId owner;
    RunLater(owner, milliseconds(1), [&] { ran.push_back("owner gone"); });
  }
  RunLater(later, std::chrono::seconds(1), [&] { ran.push_back("after a second"); });
  ASSERT_TRUE(IterateUntil([&] { return !later; }));
  RunPending();
  EXPECT_EQ(ran, std::vector<std::string>{"after a second"});
}

// A repeating call stops when its work says so or its slot is reset from inside; a timer set anew
// in the slot from inside the work survives the old one's end; a slot that goes with its owner
// inside the work is not touched afterwards.
TEST(Handles, RepeatedCallStopsOnFalseOrReset) {
  using std::chrono::milliseconds;
  struct Case {
    const char* name;
    int stop_at;
    bool reset_inside;
  };
  for (const Case& c : {Case{"work says no more", 3, false}, Case{"slot reset inside", 2, true}}) {
    SCOPED_TRACE(c.name);
    GSourceId slot;
    int runs = 0;
    RunEvery(slot, milliseconds(1), [&] {
      ++runs;
      if (runs == c.stop_at && c.reset_inside) slot.reset();
      return runs < c.stop_at || c.reset_inside;
    });
    ASSERT_TRUE(IterateUntil([&] { return !slot; }));
    RunPending();
    EXPECT_EQ(runs, c.stop_at);
  }

  GSourceId slot;
  std::vector<std::string> ran;
  RunEvery(slot, milliseconds(1), [&] {
    ran.push_back("first timer");
    RunEvery(slot, milliseconds(1), [&] {
      ran.push_back(slot ? "second timer, held" : "second timer, lost");
      return false;
    });
    return false;
  });
  ASSERT_TRUE(IterateUntil([&] { return ran.size() == 2; }));
  EXPECT_EQ(ran, (std::vector<std::string>{"first timer", "second timer, held"}));
  EXPECT_FALSE(slot);

  auto owner = std::make_unique<GSourceId>();
  bool owner_gone = false;
  RunEvery(*owner, milliseconds(1), [&] {
    owner.reset();
    owner_gone = true;
    return false;
  });
  ASSERT_TRUE(IterateUntil([&] { return owner_gone; }));
  RunPending();
}

// Calls from other threads run on the main loop in the order each thread posted them; what is
// still pending when the queue closes never runs, also when a call closes it, and later posts are
// refused.
TEST(Handles, MainLoopQueueRunsPostsInOrderUntilClosed) {
  MainLoopQueue queue;
  const GThread* main_thread = g_thread_self();
  std::vector<int> ran;
  bool all_on_main_thread = true;
  std::vector<std::thread> workers;
  constexpr int kPerWorker = 50;
  for (int worker = 0; worker < 2; ++worker) {
    workers.emplace_back([&, worker] {
      for (int i = 0; i < kPerWorker; ++i) {
        queue.Post([&, worker, i] {
          all_on_main_thread = all_on_main_thread && g_thread_self() == main_thread;
          ran.push_back(worker * 1000 + i);
        });
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  RunPending();
  EXPECT_TRUE(all_on_main_thread);
  ASSERT_EQ(ran.size(), 2u * kPerWorker);
  for (int worker = 0; worker < 2; ++worker) {
    std::vector<int> own;
    for (int n : ran)
      if (n / 1000 == worker) own.push_back(n % 1000);
    EXPECT_TRUE(std::is_sorted(own.begin(), own.end())) << "worker " << worker;
  }

  ran.clear();
  queue.Post([&] { ran.push_back(1); });
  queue.Post([&] {
    ran.push_back(2);
    queue.Close();
  });
  queue.Post([&] { ran.push_back(3); });
  RunPending();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_FALSE(queue.Post([&] { ran.push_back(4); }));
  {
    MainLoopQueue gone;
    gone.Post([&] { ran.push_back(5); });
  }
  RunPending();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace ylcs
