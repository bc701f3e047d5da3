#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace quillora {

// Names one binding of a listener, for removing it again. The default handle names nothing.
struct ListenerHandle {
  std::uint64_t id = 0;

  explicit operator bool() const { return id != 0; }
  friend bool operator==(ListenerHandle, ListenerHandle) = default;
};

// An event whose listeners take no arguments, bound to it by the screens. Invoke calls every listener in
// the order of binding.
//
// Changes during Invoke, from a listener or from anything it calls:
// - the listeners that run are those bound when Invoke started; one added meanwhile first runs at the
//   next Invoke;
// - a listener removed meanwhile (RemoveListener, RemoveAllListeners) is not called any more, even in the
//   Invoke that is running: once removal returns, the listener is never called again;
// - a listener may remove itself; it is destroyed after the outermost Invoke returns, not while it runs;
// - the event may be destroyed or assigned over: the listeners still to come are skipped;
// - a listener may invoke the same event again; the nested Invoke follows the same rules.
// Invoke allocates nothing.
//
// Components that signal through an event keep it as std::optional<ListenerEvent>: empty until the screen
// assigns one, and invoked through InvokeIfAssigned. Events move but do not copy (a copy would duplicate
// the screen's bindings behind its back).
class ListenerEvent {
 public:
  using Listener = std::function<void()>;

  ListenerEvent() = default;
  ~ListenerEvent();
  ListenerEvent(ListenerEvent&& other) noexcept;
  ListenerEvent& operator=(ListenerEvent&& other) noexcept;
  ListenerEvent(const ListenerEvent&) = delete;
  ListenerEvent& operator=(const ListenerEvent&) = delete;

  // Binds a listener after those already bound. An empty function binds nothing and gives the empty handle.
  ListenerHandle AddListener(Listener listener);
  // False when the handle names no listener bound to this event (never bound, or already removed).
  bool RemoveListener(ListenerHandle handle);
  void RemoveAllListeners();
  // Listeners bound now; removed ones no longer count, even while Invoke is running.
  std::size_t ListenerCount() const;

  void Invoke();

 private:
  struct State;
  void Release();

  // Shared so that a running Invoke keeps the listeners alive when the event itself goes away.
  std::shared_ptr<State> state_;
};

// Invokes the event when the screen has assigned one; an absent event does nothing.
inline void InvokeIfAssigned(std::optional<ListenerEvent>& event) {
  if (event) event->Invoke();
}
inline void InvokeIfAssigned(ListenerEvent* event) {
  if (event) event->Invoke();
}

}  // namespace quillora
