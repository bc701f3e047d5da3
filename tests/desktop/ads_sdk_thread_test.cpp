#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "desktop/ads/sdk_thread.h"

namespace quillora {
namespace {

using std::chrono::milliseconds;

// Collects what ran, from the SDK thread, for the test thread to read afterwards.
struct Journal {
  std::mutex mutex;
  std::condition_variable added;
  std::vector<std::string> entries;
  void Add(std::string entry) {
    std::lock_guard lock(mutex);
    entries.push_back(std::move(entry));
    added.notify_all();
  }
  std::vector<std::string> Read() {
    std::lock_guard lock(mutex);
    return entries;
  }
  // Blocks until `count` entries are in.
  void WaitFor(std::size_t count) {
    std::unique_lock lock(mutex);
    added.wait(lock, [&] { return entries.size() >= count; });
  }
};

TEST(SdkThread, RunsWorkInDueOrderThenPostingOrderNeverInsideThePost) {
  Journal journal;  // declared first: the thread may still be inside Add when the test ends
  SdkThread thread;
  const int owner = 0;
  thread.Pause();  // everything is posted before anything can run, so the order is decided by the queue
  // Posted first, but due so late that no delay of this thread can make it due before the others.
  thread.Post(&owner, std::chrono::hours(1), [&] { journal.Add("late"); });
  thread.Post(&owner, milliseconds(0), [&] { journal.Add("first"); });
  thread.Post(&owner, milliseconds(0), [&] { journal.Add("second"); });
  thread.Post(&owner, milliseconds(-5), [&] { journal.Add("negative delay counts as none"); });
  EXPECT_TRUE(journal.Read().empty());
  thread.Resume();
  journal.WaitFor(3);
  EXPECT_EQ(journal.Read(), (std::vector<std::string>{"first", "second", "negative delay counts as none"}));
  EXPECT_FALSE(thread.idle()) << "the late work is still queued";
}

TEST(SdkThread, WorkRunsOnTheSdkThreadAndMayPostMore) {
  SdkThread thread;
  std::atomic<bool> onThread{false};
  std::atomic<int> runs{0};
  const int owner = 0;
  thread.Post(&owner, milliseconds(0), [&] {
    onThread = thread.OnThread();
    ++runs;
    thread.Post(&owner, milliseconds(5), [&] { ++runs; });
  });
  thread.WaitForIdle();
  EXPECT_TRUE(onThread);
  EXPECT_FALSE(thread.OnThread());
  EXPECT_EQ(runs.load(), 2) << "WaitForIdle also waits for work posted by work";
}

TEST(SdkThread, WithdrawDropsTheOwnersQueuedWorkAndWaitsForItsRunningWork) {
  SdkThread thread;
  const int owner = 0;
  const int other = 0;
  std::atomic<bool> started{false};
  std::atomic<bool> held{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> dropped{false};
  std::atomic<bool> othersRan{false};
  thread.Post(&owner, milliseconds(0), [&] {
    started = true;
    // Runs on until the thread is paused, so that the owner's next work cannot start before Withdraw.
    while (!held) std::this_thread::yield();
    std::this_thread::sleep_for(milliseconds(30));  // long enough for a Withdraw that does not wait to return
    finished = true;
  });
  thread.Post(&owner, milliseconds(0), [&] { dropped = true; });
  thread.Post(&other, milliseconds(0), [&] { othersRan = true; });
  while (!started) std::this_thread::yield();
  thread.Pause();
  held = true;
  thread.Withdraw(&owner);
  EXPECT_TRUE(finished) << "Withdraw returned while the owner's work was still running";
  thread.Resume();
  thread.WaitForIdle();
  EXPECT_FALSE(dropped);
  EXPECT_TRUE(othersRan) << "only the owner's work is withdrawn";
}

TEST(SdkThread, DestroyingTheThreadDropsPendingWorkAndJoins) {
  std::atomic<bool> ran{false};
  {
    SdkThread thread;
    const int owner = 0;
    thread.Post(&owner, std::chrono::hours(1), [&] { ran = true; });
  }
  EXPECT_FALSE(ran);
}

TEST(SdkThread, WaitForIdleWhilePausedWaitsOnlyForRunningWork) {
  SdkThread thread;
  const int owner = 0;
  std::atomic<bool> ran{false};
  thread.Pause();
  thread.Post(&owner, milliseconds(0), [&] { ran = true; });
  thread.WaitForIdle();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(thread.idle());
  thread.Resume();
  thread.WaitForIdle();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace quillora
