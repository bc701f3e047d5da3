#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/engine_object.h"

namespace quillora {

// Keeps the ads SDK's callbacks away from a component that is gone. The SDK calls its callbacks on its
// own thread at any time, also after the component that asked was destroyed; every callback a component
// hands to the SDK is therefore wrapped by Bind:
//  - a wrapped callback runs only while its owner is alive and the scope open, and is dropped otherwise;
//  - closing the scope (at the latest when it is destroyed, which a component does first, as its last
//    member) waits for a wrapped callback that is running on another thread to return.
// No lock is taken: one atomic word holds the closed mark and the number of callbacks under way, and
// closing waits on that word until the callbacks of other threads have left.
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
    std::uint32_t word = s.word.fetch_or(kClosed, std::memory_order_acq_rel) | kClosed;
    // Callbacks of this scope under way on this thread (Close called from inside one) never leave
    // while it waits; every other one does.
    const std::uint32_t own = Entry::OnThisThread(s);
    while ((word & kCount) > own) {
      s.word.wait(word, std::memory_order_acquire);
      word = s.word.load(std::memory_order_acquire);
    }
  }

 private:
  static constexpr std::uint32_t kClosed = std::uint32_t{1} << 31;
  static constexpr std::uint32_t kCount = kClosed - 1;

  struct State {
    explicit State(std::shared_ptr<const LifeToken> owner_) : owner(std::move(owner_)) {}
    std::shared_ptr<const LifeToken> owner;
    // kClosed, and the number of callbacks that have counted themselves in.
    std::atomic<std::uint32_t> word{0};
  };

  // One wrapped callback under way. Entries that got in are also linked, per thread, so that Close can
  // tell its own thread's callbacks from those it must wait for.
  struct Entry {
    explicit Entry(State& s) : state(s) {
      // Counted in before the closed mark is read: Close either sees this count and waits, or this
      // entry sees the mark and stays out.
      const std::uint32_t before = s.word.fetch_add(1, std::memory_order_acq_rel);
      entered = (before & kClosed) == 0 && s.owner && s.owner->alive.load(std::memory_order_acquire);
      if (!entered) {
        Leave();
        return;
      }
      below = top;
      top = this;
    }
    ~Entry() {
      if (!entered) return;
      top = below;
      Leave();
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    void Leave() {
      const std::uint32_t before = state.word.fetch_sub(1, std::memory_order_acq_rel);
      if ((before & kClosed) != 0) state.word.notify_all();
    }

    static std::uint32_t OnThisThread(const State& s) {
      std::uint32_t n = 0;
      for (const Entry* e = top; e != nullptr; e = e->below) {
        if (&e->state == &s) ++n;
      }
      return n;
    }

    State& state;
    bool entered = false;
    Entry* below = nullptr;
    static inline thread_local Entry* top = nullptr;
  };

  std::shared_ptr<State> state_;
};

}  // namespace quillora
