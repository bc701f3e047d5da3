#pragma once

#include <string>
#include <utility>

#include "platform/script_component.h"
#include "shared/colour.h"

namespace quillora {

// A text drawn in the 3D scene, in the space of its object, in one colour.
class Text3D : public ScriptComponent {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  // Opaque white by default.
  RgbaColour colour() const { return colour_; }
  void SetColour(RgbaColour colour) { colour_ = colour; }

 private:
  std::string text_;
  RgbaColour colour_ = RgbaColour::White();
};

}  // namespace quillora
