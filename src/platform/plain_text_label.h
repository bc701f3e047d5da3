#pragma once

#include <string>
#include <string_view>

#include "platform/script_component.h"
#include "shared/colour.h"

namespace quillora {

// The UI toolkit's plain text label: a text drawn in one colour, without layout effects.
class PlainTextLabel : public UiBehaviour {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string_view text) { text_.assign(text); }
  RgbaColour colour() const { return colour_; }
  void SetColour(RgbaColour colour) { colour_ = colour; }

 private:
  std::string text_;
  RgbaColour colour_ = RgbaColour::Black();
};

}  // namespace quillora
