#include "shared/listener_event.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "support/alloc_counter.h"

namespace quillora {
namespace {

// Three listeners A, B and C bound in that order, each writing its letter; a test gives A or B extra work
// to do during Invoke.
class ListenerEventTest : public ::testing::Test {
 public:  // the case table's lambdas reach in
  void Bind(std::function<void()> duringA = {}, std::function<void()> duringB = {}) {
    a = event->AddListener([this, duringA] {
      calls += 'A';
      if (duringA) duringA();
    });
    b = event->AddListener([this, duringB] {
      calls += 'B';
      if (duringB) duringB();
    });
    c = event->AddListener([this] { calls += 'C'; });
  }

  std::optional<ListenerEvent> event{std::in_place};
  std::string calls;
  ListenerHandle a, b, c;
};

TEST_F(ListenerEventTest, CallsListenersInBindingOrder) {
  Bind();
  event->Invoke();
  event->Invoke();
  EXPECT_EQ(calls, "ABCABC");
  EXPECT_EQ(event->ListenerCount(), 3u);
}

TEST_F(ListenerEventTest, RemovingOutsideInvoke) {
  Bind();
  EXPECT_TRUE(event->RemoveListener(b));
  EXPECT_FALSE(event->RemoveListener(b));  // already gone
  EXPECT_FALSE(event->RemoveListener({}));
  EXPECT_FALSE(event->RemoveListener({999}));
  event->Invoke();
  EXPECT_EQ(calls, "AC");
  event->RemoveAllListeners();
  event->Invoke();
  EXPECT_EQ(calls, "AC");
  EXPECT_EQ(event->ListenerCount(), 0u);
  // Handles are not reused after removal.
  const ListenerHandle d = event->AddListener([this] { calls += 'D'; });
  EXPECT_NE(d, a);
  EXPECT_NE(d, c);
}

TEST_F(ListenerEventTest, EmptyFunctionBindsNothing) {
  EXPECT_FALSE(event->AddListener({}));
  EXPECT_EQ(event->ListenerCount(), 0u);
  event->Invoke();  // would throw bad_function_call had it been bound
}

// The set is fixed when Invoke starts; removal takes effect at once.
TEST_F(ListenerEventTest, ChangesDuringInvoke) {
  struct Case {
    const char* name;
    std::function<void(ListenerEventTest&)> duringA;  // run by A during the first Invoke only
    const char* first;                                // calls of the first Invoke
    const char* second;                               // calls of a second, undisturbed Invoke
    std::size_t countAfter;
  };
  const Case cases[] = {
      {"A adds D: D waits for the next Invoke",
       [](ListenerEventTest& t) { t.event->AddListener([&t] { t.calls += 'D'; }); }, "ABC", "ABCD", 4},
      {"A removes B: B is skipped at once", [](ListenerEventTest& t) { t.event->RemoveListener(t.b); }, "AC",
       "AC", 2},
      {"A removes itself", [](ListenerEventTest& t) { t.event->RemoveListener(t.a); }, "ABC", "BC", 2},
      {"A removes everything", [](ListenerEventTest& t) { t.event->RemoveAllListeners(); }, "A", "", 0},
      {"A removes C and binds c in its place: c waits",
       [](ListenerEventTest& t) {
         t.event->RemoveListener(t.c);
         t.c = t.event->AddListener([&t] { t.calls += 'c'; });
       },
       "AB", "ABc", 3},
      {"A invokes the event again, from its first call only",
       [](ListenerEventTest& t) {
         if (t.calls == "A") t.event->Invoke();
       },
       "AABCBC", "ABC", 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    event.emplace();
    calls.clear();
    bool disturb = true;
    Bind([this, &k, &disturb] {
      if (disturb) k.duringA(*this);
    });
    event->Invoke();
    EXPECT_EQ(calls, k.first);
    EXPECT_EQ(event->ListenerCount(), k.countAfter);
    calls.clear();
    disturb = false;
    event->Invoke();
    EXPECT_EQ(calls, k.second);
  }
}

TEST_F(ListenerEventTest, SelfRemovingListenerOutlivesItsCall) {
  // The listener owns a string and uses it after removing itself: under ASan a premature destruction shows.
  auto text = std::make_shared<std::string>("still here");
  ListenerHandle self;
  self = event->AddListener([this, &self, owned = std::move(text)] {
    event->RemoveListener(self);
    calls += *owned;
  });
  event->Invoke();
  event->Invoke();
  EXPECT_EQ(calls, "still here");
}

TEST_F(ListenerEventTest, DestroyedDuringInvokeSkipsTheRest) {
  Bind([this] { event.reset(); });
  event->Invoke();
  EXPECT_EQ(calls, "A");
  EXPECT_FALSE(event.has_value());
}

TEST_F(ListenerEventTest, AssignedOverDuringInvokeSkipsTheRest) {
  Bind({}, [this] { *event = ListenerEvent(); });
  event->Invoke();
  EXPECT_EQ(calls, "AB");
  EXPECT_EQ(event->ListenerCount(), 0u);
}

TEST_F(ListenerEventTest, MovesCarryTheBindings) {
  Bind();
  ListenerEvent moved = std::move(*event);
  event->Invoke();  // moved-from: empty
  moved.Invoke();
  EXPECT_EQ(calls, "ABC");
  EXPECT_EQ(event->ListenerCount(), 0u);
  EXPECT_TRUE(moved.RemoveListener(b));  // handles follow the bindings
  *event = std::move(moved);
  event->Invoke();
  EXPECT_EQ(calls, "ABCAC");
}

TEST_F(ListenerEventTest, InvokeIfAssigned) {
  std::optional<ListenerEvent> none;
  InvokeIfAssigned(none);
  InvokeIfAssigned(static_cast<ListenerEvent*>(nullptr));
  Bind();
  InvokeIfAssigned(event);
  InvokeIfAssigned(&*event);
  EXPECT_EQ(calls, "ABCABC");
}

TEST_F(ListenerEventTest, WarmInvokeAllocatesNothing) {
  int hits = 0;
  for (int i = 0; i < 8; ++i) event->AddListener([&hits] { ++hits; });
  const ListenerHandle removed = event->AddListener([&hits] { ++hits; });
  event->RemoveListener(removed);
  event->Invoke();
  testing::AllocationCounter counter;
  for (int i = 0; i < 100; ++i) event->Invoke();
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(hits, 808);
}

}  // namespace
}  // namespace quillora
