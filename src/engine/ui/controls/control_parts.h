#pragma once

#include <string>
#include <string_view>

#include "platform/rich_text_label.h"
#include "shared/colour.h"
#include "shared/rectangle.h"
#include "shared/vector.h"

namespace quillora {

class RectLayout;
class SceneObject;
class UiImage;

// Building blocks the controls make their parts from.
namespace control_parts {

// Makes `object`'s rectangle follow its parent's, less `inset` (left, bottom, right, top), adding a
// RectLayout when it has none.
RectLayout& Stretch(SceneObject& object, Vector4D inset = {});

// Places `object` at `area` of its parent's rectangle, measured from the parent's bottom-left corner.
RectLayout& Place(SceneObject& object, Rectangle2D area);

// The control's own image on its object, which it takes pointer hits with: the one there already (a
// screen may have put one with a sprite), or a new one in `colour`. Adds a RectLayout when there is none.
UiImage& OwnImage(SceneObject& object, RgbaColour colour);

// A child that fills its parent less `inset`, drawn as a plain rectangle (or a sprite set later).
UiImage& AddImage(SceneObject& parent, std::string name, RgbaColour colour, Vector4D inset = {});

// A child that fills its parent less `inset`, showing `text` on one line or more.
RichTextLabel& AddLabel(SceneObject& parent, std::string name, std::string_view text, float size,
                        RgbaColour colour, TextAlignment alignment, Vector4D inset = {});

// The distance between two baselines of the label's font at its size (no extra line spacing).
float LineHeight(const RichTextLabel& label);

// For a label placed with Place: lays it out at once at `width` (its margins inside that) and sizes its
// rectangle to `width` by the height its lines take, its bottom-left corner kept. Returns that height; 0,
// changing nothing, while the label is switched off.
float FitHeight(RichTextLabel& label, float width);

// Sets the label's top margin so that one line of its font sits in the middle of its rectangle.
void CentreOneLine(RichTextLabel& label);

// `c` with its alpha scaled.
inline RgbaColour Faded(RgbaColour c, float alpha) {
  return {c.r, c.g, c.b, c.a * alpha};
}

}  // namespace control_parts
}  // namespace quillora
