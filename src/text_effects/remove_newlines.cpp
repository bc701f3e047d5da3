#include "text_effects/remove_newlines.h"

#include <string>
#include <string_view>

#include "platform/log.h"

namespace {

void EraseAll(std::string& text, std::string_view what) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
    text.erase(at, what.size());
  }
}

}  // namespace

void RemoveNewlines::RemoveThem() {
  if (!quillora::IsAlive(legacyText)) {
    quillora::LogError("Legacy Text component not assigned!");
    return;
  }
  std::string text = legacyText->text();
  // Pairs first, so that a CR LF goes as one break; then whatever lone CR or LF is left.
  EraseAll(text, "\r\n");
  EraseAll(text, "\r");
  EraseAll(text, "\n");
  legacyText->SetText(text);
}
