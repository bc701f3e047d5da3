#include "platform/main_thread_dispatcher.h"

#include <utility>

namespace quillora {

void MainThreadDispatcher::Post(Task task) {
  std::lock_guard lock(mutex_);
  queue_.push_back({nullptr, false, std::move(task)});
}

void MainThreadDispatcher::PostBound(std::shared_ptr<const LifeToken> owner, Task task) {
  std::lock_guard lock(mutex_);
  // A bound task whose owner is already gone is kept too, so that it is dropped at drain time like any
  // other: the rule is decided in one place.
  queue_.push_back({std::move(owner), true, std::move(task)});
}

std::size_t MainThreadDispatcher::Drain() {
  {
    std::lock_guard lock(mutex_);
    running_.swap(queue_);
  }
  std::size_t ran = 0;
  for (Entry& entry : running_) {
    const bool ownerGone =
        entry.bound && (!entry.owner || !entry.owner->alive.load(std::memory_order_acquire));
    if (!ownerGone && entry.task) {
      entry.task();
      ++ran;
    }
  }
  running_.clear();
  return ran;
}

std::size_t MainThreadDispatcher::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace quillora
