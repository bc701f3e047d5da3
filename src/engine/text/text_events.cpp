#include "platform/text_events.h"

#include <algorithm>

namespace quillora {

TextEvents::Subscription TextEvents::SubscribeTextChanged(TextChangedHandler handler) {
  text_.push_back({next_, std::move(handler)});
  return next_++;
}

TextEvents::Subscription TextEvents::SubscribeFontChanged(FontChangedHandler handler) {
  font_.push_back({next_, std::move(handler)});
  return next_++;
}

void TextEvents::UnsubscribeTextChanged(Subscription subscription) {
  Unsubscribe(text_, textDepth_, subscription);
}
void TextEvents::UnsubscribeFontChanged(Subscription subscription) {
  Unsubscribe(font_, fontDepth_, subscription);
}

// While the list is being walked, a removed entry is only blanked (id 0) so that indices stay valid; the
// walk that started outermost sweeps the blanks away when it ends.
template <class Handler>
void TextEvents::Unsubscribe(std::deque<Entry<Handler>>& list, int depth, Subscription id) {
  auto it = std::find_if(list.begin(), list.end(), [id](const auto& e) { return e.id == id; });
  if (it == list.end() || id == 0) return;
  if (depth > 0) {
    it->id = 0;
  } else {
    list.erase(it);
  }
}

template <class Handler, class... Args>
void TextEvents::Raise(std::deque<Entry<Handler>>& list, int& depth, Args&&... args) {
  ++depth;
  const std::size_t count = list.size();  // subscribers added meanwhile wait for the next notification
  for (std::size_t i = 0; i < count; ++i) {
    if (list[i].id != 0) list[i].handler(args...);
  }
  if (--depth == 0) std::erase_if(list, [](const auto& e) { return e.id == 0; });
}

void TextEvents::RaiseTextChanged(const EngineObject& label) {
  Raise(text_, textDepth_, label);
}
void TextEvents::RaiseFontChanged(bool cleared, const Font* font) {
  Raise(font_, fontDepth_, cleared, font);
}

std::size_t TextEvents::textChangedSubscriberCount() const {
  return static_cast<std::size_t>(
      std::count_if(text_.begin(), text_.end(), [](const auto& e) { return e.id != 0; }));
}

}  // namespace quillora
