#include "platform/ads_callback_scope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/engine_object.h"
#include "support/alloc_counter.h"

namespace quillora {
namespace {

using std::chrono::milliseconds;

class Owner : public EngineObject {
 public:
  void Destroy() { MarkDestroyed(); }
};

TEST(AdCallbackScope, ACallbackRunsOnlyWhileTheOwnerLivesAndTheScopeIsOpen) {
  Owner owner;
  int handled = 0;
  int dropped = 0;
  AdCallbackScope scope(owner);
  std::function<void(int)> callback = scope.Bind([&](int n) { handled += n; }, [&](int n) { dropped += n; });
  callback(1);
  owner.Destroy();
  callback(10);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(dropped, 10);

  Owner other;
  AdCallbackScope closing(other);
  std::function<void()> late = closing.Bind([&] { ++handled; });
  closing.Close();
  late();
  EXPECT_EQ(handled, 1);
}

TEST(AdCallbackScope, ClosingWaitsForACallbackRunningOnAnotherThread) {
  Owner owner;
  std::atomic<bool> entered{false};
  std::atomic<bool> finished{false};
  auto scope = std::make_unique<AdCallbackScope>(owner);
  std::function<void()> callback = scope->Bind([&] {
    entered = true;
    std::this_thread::sleep_for(milliseconds(30));
    finished = true;
  });
  std::thread sdk([&] { callback(); });
  while (!entered) std::this_thread::yield();
  scope.reset();  // what a component's destruction does
  EXPECT_TRUE(finished) << "the scope closed while its callback was still running";
  sdk.join();
  callback();  // the wrapper outlives the scope harmlessly
}

TEST(AdCallbackScope, ACallbackMayCloseItsOwnScope) {
  Owner owner;
  AdCallbackScope scope(owner);
  int after = 0;
  std::function<void()> closeFromInside = scope.Bind([&] { scope.Close(); });
  std::function<void()> later = scope.Bind([&] { ++after; });
  closeFromInside();  // would hang if Close waited for the callback that called it
  later();
  EXPECT_EQ(after, 0);
}

TEST(AdCallbackScope, EnteringAndLeavingACallbackTakesNoLockAndAllocatesNothing) {
  Owner owner;
  AdCallbackScope scope(owner);
  int handled = 0;
  auto callback = scope.Bind([&](int n) { handled += n; });
  testing::AllocationCounter counter;
  for (int i = 0; i < 3; ++i) callback(1);
  owner.Destroy();
  callback(1);  // dropped
  scope.Close();
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(handled, 3);
}

// An owner freed the way the engine frees a component: marked destroyed, then deleted, its scope (the
// last member) closing before the memory its callbacks write goes.
class Target : public EngineObject {
 public:
  explicit Target(std::size_t threads) : hits(threads, 0) {}
  void Destroy() { MarkDestroyed(); }
  std::vector<long> hits;  // each SDK thread writes its own slot
  AdCallbackScope callbacks{*this};
};

// SDK threads call in without pause while the main thread destroys the owner. Under AddressSanitizer a
// callback that reached the freed owner is a use after free, under ThreadSanitizer a race with its
// release; and no callback runs once the destruction has returned.
TEST(AdCallbackScope, ManyThreadsCallingInWhileTheOwnerIsDestroyedNeverReachItAfterwards) {
  constexpr std::size_t kThreads = 4;
  constexpr long kCallsBeforeDestruction = 200;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    auto* target = new Target(kThreads);
    std::atomic<long> handledBefore{0};
    std::atomic<long> handledAfter{0};
    std::atomic<long> droppedAfter{0};
    std::atomic<bool> destroyed{false};
    std::atomic<std::size_t> finished{0};
    std::vector<std::function<void(std::size_t)>> callbacks;
    for (std::size_t t = 0; t < kThreads; ++t) {
      callbacks.push_back(target->callbacks.Bind(
          [&, target](std::size_t slot) {
            ++target->hits[slot];
            (destroyed.load() ? handledAfter : handledBefore).fetch_add(1);
          },
          [&](std::size_t) {
            if (destroyed.load()) droppedAfter.fetch_add(1);
          }));
    }
    std::vector<std::thread> sdk;
    for (std::size_t t = 0; t < kThreads; ++t) {
      sdk.emplace_back([&, t] {
        while (!destroyed.load()) callbacks[t](t);
        callbacks[t](t);  // at least one call once the owner is gone: dropped
        finished.fetch_add(1);
      });
    }
    // Settle: the threads are calling in.
    while (handledBefore.load() < kCallsBeforeDestruction) std::this_thread::yield();
    target->Destroy();
    delete target;
    destroyed.store(true);
    for (std::thread& thread : sdk) thread.join();
    EXPECT_EQ(finished.load(), kThreads);
    EXPECT_EQ(handledAfter.load(), 0) << "a callback ran after its owner's destruction returned";
    EXPECT_GE(droppedAfter.load(), static_cast<long>(kThreads));
  }
}

}  // namespace
}  // namespace quillora
