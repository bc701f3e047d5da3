#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/engine_object.h"

namespace quillora {

class Font;

// The app-wide notifications of rich-text labels: a label's text was laid out anew (naming the label),
// and a font's glyph data was cleared (a flag and the font). Every subscriber hears every label; each
// decides whether the label is its own. Handlers may subscribe or unsubscribe while a notification is
// being raised: a handler removed meanwhile is not called, one added meanwhile waits for the next.
class TextEvents {
 public:
  using TextChangedHandler = std::function<void(const EngineObject& label)>;
  using FontChangedHandler = std::function<void(bool cleared, const Font* font)>;
  using Subscription = std::uint64_t;  // 0 is never a subscription

  Subscription SubscribeTextChanged(TextChangedHandler handler);
  void UnsubscribeTextChanged(Subscription subscription);
  Subscription SubscribeFontChanged(FontChangedHandler handler);
  void UnsubscribeFontChanged(Subscription subscription);

  void RaiseTextChanged(const EngineObject& label);
  void RaiseFontChanged(bool cleared, const Font* font);

  std::size_t textChangedSubscriberCount() const;

 private:
  template <class Handler>
  struct Entry {
    Subscription id;
    Handler handler;
  };
  template <class Handler, class... Args>
  void Raise(std::deque<Entry<Handler>>& list, int& depth, Args&&... args);
  template <class Handler>
  static void Unsubscribe(std::deque<Entry<Handler>>& list, int depth, Subscription id);

  // Deques: a handler that subscribes while it runs must not move the handler being run.
  std::deque<Entry<TextChangedHandler>> text_;
  std::deque<Entry<FontChangedHandler>> font_;
  int textDepth_ = 0;
  int fontDepth_ = 0;
  Subscription next_ = 1;
};

}  // namespace quillora
