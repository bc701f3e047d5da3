#pragma once

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine_object.h"

namespace quillora {

// Keeps the ads SDK's callbacks away from a component that is gone. The SDK calls its callbacks on its
// own thread at any time, also after the component that asked was destroyed; every callback a component
// hands to the SDK is therefore wrapped by Bind:
//  - a wrapped callback runs only while its owner is alive and the scope open, and is dropped otherwise;
//  - closing the scope (at the latest when it is destroyed, which a component does first, as its last
//    member) waits for a wrapped callback that is running on another thread to return.
// The lock is held only to count running callbacks, never while one runs.
class AdCallbackScope {
 public:
  explicit AdCallbackScope(const EngineObject& owner) : state_(std::make_shared<State>(owner.lifeToken())) {}
  ~AdCallbackScope() { Close(); }
  AdCallbackScope(const AdCallbackScope&) = delete;
  AdCallbackScope& operator=(const AdCallbackScope&) = delete;

  // `handler` wrapped as described above.
  template <class F>
  auto Bind(F handler) const {
    return Bind(std::move(handler), [](auto&&...) {});
  }
  // The same; `dropped` runs instead of `handler` when the callback comes after the owner is gone, so
  // that what the SDK hands over (a loaded ad no one will hold) can be released. It must not touch the
  // owner.
  template <class F, class D>
  auto Bind(F handler, D dropped) const {
    return [state = state_, handler = std::move(handler), dropped = std::move(dropped)](auto&&... args) {
      Entry entry(*state);
      if (entry.entered) {
        handler(std::forward<decltype(args)>(args)...);
      } else {
        dropped(std::forward<decltype(args)>(args)...);
      }
    };
  }

  // From now on, wrapped callbacks are dropped. Returns once none runs on another thread. Safe to call
  // from inside a wrapped callback and more than once.
  void Close() {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    s.closed = true;
    const auto self = std::this_thread::get_id();
    s.idle.wait(lock, [&] {
      return std::all_of(s.running.begin(), s.running.end(), [&](std::thread::id id) { return id == self; });
    });
  }

 private:
  struct State {
    explicit State(std::shared_ptr<const LifeToken> owner_) : owner(std::move(owner_)) {}
    std::shared_ptr<const LifeToken> owner;
    std::mutex mutex;
    std::condition_variable idle;
    bool closed = false;
    std::vector<std::thread::id> running;  // one entry per callback under way
  };

  struct Entry {
    explicit Entry(State& s) : state(s) {
      std::lock_guard lock(s.mutex);
      entered = !s.closed && s.owner && s.owner->alive.load(std::memory_order_acquire);
      if (entered) s.running.push_back(std::this_thread::get_id());
    }
    ~Entry() {
      if (!entered) return;
      std::lock_guard lock(state.mutex);
      auto it = std::find(state.running.begin(), state.running.end(), std::this_thread::get_id());
      if (it != state.running.end()) state.running.erase(it);
      state.idle.notify_all();
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    State& state;
    bool entered = false;
  };

  std::shared_ptr<State> state_;
};

}  // namespace quillora
