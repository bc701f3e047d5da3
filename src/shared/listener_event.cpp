#include "shared/listener_event.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quillora {

struct ListenerEvent::State {
  struct Entry {
    std::uint64_t id = 0;
    bool removed = false;
    // Boxed so a running listener keeps its address when a listener added meanwhile grows the vector.
    std::unique_ptr<Listener> listener;
  };

  std::vector<Entry> entries;  // in binding order, so ids ascend
  std::uint64_t nextId = 1;
  std::size_t live = 0;
  int invoking = 0;           // depth of nested Invoke calls running now
  bool pendingErase = false;  // removed entries wait for the outermost Invoke to end
  bool released = false;      // the event let go of this state during an Invoke

  void EraseRemoved() {
    std::erase_if(entries, [](const Entry& e) { return e.removed; });
    pendingErase = false;
  }
};

ListenerEvent::~ListenerEvent() {
  Release();
}

ListenerEvent::ListenerEvent(ListenerEvent&& other) noexcept : state_(std::move(other.state_)) {}

ListenerEvent& ListenerEvent::operator=(ListenerEvent&& other) noexcept {
  if (this != &other) {
    Release();
    state_ = std::move(other.state_);
  }
  return *this;
}

void ListenerEvent::Release() {
  if (state_) state_->released = true;
  state_.reset();
}

ListenerHandle ListenerEvent::AddListener(Listener listener) {
  if (!listener) return {};
  if (!state_) state_ = std::make_shared<State>();
  const std::uint64_t id = state_->nextId++;
  state_->entries.push_back({id, false, std::make_unique<Listener>(std::move(listener))});
  ++state_->live;
  return {id};
}

bool ListenerEvent::RemoveListener(ListenerHandle handle) {
  if (!state_ || !handle) return false;
  auto& entries = state_->entries;
  const auto it = std::lower_bound(entries.begin(), entries.end(), handle.id,
                                   [](const State::Entry& e, std::uint64_t id) { return e.id < id; });
  if (it == entries.end() || it->id != handle.id || it->removed) return false;
  --state_->live;
  if (state_->invoking > 0) {
    it->removed = true;
    state_->pendingErase = true;
  } else {
    entries.erase(it);
  }
  return true;
}

void ListenerEvent::RemoveAllListeners() {
  if (!state_) return;
  state_->live = 0;
  if (state_->invoking > 0) {
    for (auto& e : state_->entries) e.removed = true;
    state_->pendingErase = true;
  } else {
    state_->entries.clear();
  }
}

std::size_t ListenerEvent::ListenerCount() const {
  return state_ ? state_->live : 0;
}

void ListenerEvent::Invoke() {
  if (!state_ || state_->live == 0) return;
  // A local owner: a listener may destroy this event, and its own function object must outlive its call.
  const std::shared_ptr<State> state = state_;
  // Ids ascend in binding order, so every entry from this id on was bound during this Invoke.
  const std::uint64_t end = state->nextId;

  struct Depth {
    State& s;
    explicit Depth(State& st) : s(st) { ++s.invoking; }
    ~Depth() {
      if (--s.invoking == 0 && s.pendingErase) s.EraseRemoved();
    }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
  } depth(*state);

  // Index, not iterator: listeners may append to the vector while we walk it.
  for (std::size_t i = 0; i < state->entries.size() && !state->released; ++i) {
    const State::Entry& entry = state->entries[i];
    if (entry.id >= end) break;
    if (entry.removed) continue;
    Listener& listener = *entry.listener;
    listener();
  }
}

}  // namespace quillora
