#include "text_effects/remove_newlines.h"

#include <string>

#include "platform/log.h"

void RemoveNewlines::RemoveThem() {
  if (!quillora::IsAlive(legacyText)) {
    quillora::LogError("Legacy Text component not assigned!");
    return;
  }
  std::string text = legacyText->text();
  // Removing every CR LF pair, then every lone CR, then every lone LF leaves exactly the text without any CR
  // or LF: one linear pass gives the same result.
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  legacyText->SetText(text);
}

const quillora::FieldTable& RemoveNewlines::publicFields() const {
  static const quillora::FieldTable table{
      quillora::PublicField<&RemoveNewlines::legacyText>("legacyText"),
  };
  return table;
}
