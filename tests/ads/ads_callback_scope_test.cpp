#include "platform/ads_callback_scope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/engine_object.h"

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

}  // namespace
}  // namespace quillora
