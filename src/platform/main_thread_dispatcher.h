#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/engine_object.h"

namespace quillora {

// The hand-off to the main thread. Any thread may post; the engine drains the queue on the main thread
// late in each frame. Work posted while the queue drains runs in the next frame. Work bound to an engine
// object is dropped, not run, when that object was destroyed in the meantime.
class MainThreadDispatcher {
 public:
  using Task = std::function<void()>;

  void Post(Task task);
  template <class T>
  void Post(const Ref<T>& owner, Task task) {
    PostBound(owner ? owner->lifeToken() : nullptr, std::move(task));
  }

  // Main thread only. Runs what was queued before the call; returns how many tasks ran.
  std::size_t Drain();

  std::size_t pending() const;

 private:
  struct Entry {
    std::shared_ptr<const LifeToken> owner;  // null: not bound to an object
    bool bound = false;
    Task task;
  };
  void PostBound(std::shared_ptr<const LifeToken> owner, Task task);

  mutable std::mutex mutex_;
  std::vector<Entry> queue_;
  std::vector<Entry> running_;
};

}  // namespace quillora
