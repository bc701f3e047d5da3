/*
 * Runs posted tasks one after another on a single thread, taking them from a heap ordered by due
 * time. One mutex guards the queue and the state flags; wake_ rouses the worker after a post, a
 * resume or a stop, and changed_ tells waiting callers that work ended, was withdrawn or got
 * paused. Tasks run with the mutex released, so they may post or withdraw work themselves.
 */
#include "desktop/ads/sdk_thread.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace quillora {

SdkThread::SdkThread(std::string name) : name_(std::move(name)) {
  thread_ = std::thread([this] { Run(); });
}

SdkThread::~SdkThread() {
  if (OnThread()) {
    // Joining itself would hang or throw; an owner that lets the last reference go from a callback is a
    // programming error that must not pass silently.
    std::fputs("SdkThread destroyed on its own thread\n", stderr);
    std::abort();
  }
  // Declared outside the lock's block so the captures are destroyed after it is released; one that
  // posts meanwhile is turned away by stopping_.
  std::vector<Item> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
  }
  wake_.notify_all();
  thread_.join();
}

// The standard heap keeps its greatest item in front, so the comparison is reversed: of items due
// at 10 and 20 ms, the 10 comes out first.
bool SdkThread::Later(const Item& a, const Item& b) {
  if (a.due != b.due) return a.due > b.due;
  return a.sequence > b.sequence;
}

void SdkThread::Post(const void* owner, std::chrono::milliseconds delay, Task task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back({Clock::now() + std::max(delay, std::chrono::milliseconds(0)), nextSequence_++, owner,
                      std::move(task)});
    std::push_heap(queue_.begin(), queue_.end(), Later);
  }
  wake_.notify_all();
}

void SdkThread::Withdraw(const void* owner) {
  std::vector<Item> dropped;  // destroyed outside the lock: a task's captures may post again
  std::unique_lock lock(mutex_);
  auto keep =
      std::partition(queue_.begin(), queue_.end(), [owner](const Item& i) { return i.owner != owner; });
  std::move(keep, queue_.end(), std::back_inserter(dropped));
  queue_.erase(keep, queue_.end());
  // Partitioning breaks the heap order; rebuilding loses nothing, as each item carries its own due
  // time and sequence.
  std::make_heap(queue_.begin(), queue_.end(), Later);
  if (!OnThread()) changed_.wait(lock, [&] { return !running_ || runningOwner_ != owner; });
  changed_.notify_all();
  lock.unlock();
  dropped.clear();
}

void SdkThread::WaitForIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopping_ || (!running_ && (queue_.empty() || paused_)); });
}

bool SdkThread::idle() const {
  std::lock_guard lock(mutex_);
  return !running_ && (queue_.empty() || paused_);
}

void SdkThread::Pause() {
  {
    std::lock_guard lock(mutex_);
    paused_ = true;
  }
  changed_.notify_all();
}

void SdkThread::Resume() {
  {
    std::lock_guard lock(mutex_);
    paused_ = false;
  }
  wake_.notify_all();
}

void SdkThread::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (queue_.empty() || paused_) {
      wake_.wait(lock);
      continue;
    }
    const Clock::time_point due = queue_.front().due;
    if (Clock::now() < due) {
      // An earlier item posted meanwhile ends this wait, and the loop then looks at the front
      // again.
      wake_.wait_until(lock, due);
      continue;
    }
    std::pop_heap(queue_.begin(), queue_.end(), Later);
    Item item = std::move(queue_.back());
    queue_.pop_back();
    running_ = true;
    runningOwner_ = item.owner;
    lock.unlock();
    item.task();
    item.task = nullptr;  // its captures go before the next piece of work runs
    lock.lock();
    running_ = false;
    runningOwner_ = nullptr;
    changed_.notify_all();
  }
  running_ = false;
  changed_.notify_all();
}

}  // namespace quillora
