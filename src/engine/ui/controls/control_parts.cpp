/*
 * Creates and sizes the images and labels that controls are made of. Stretch and Place set up an
 * object's rectangle, adding a layout if needed, and the image and label builders rest on them.
 * The text helpers turn font units into label units to measure, fit or centre lines.
 */
#include "engine/ui/controls/control_parts.h"

#include <algorithm>

#include "engine/text/font.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"
#include "platform/ui_image.h"

namespace quillora::control_parts {
namespace {

RectLayout& LayoutOf(SceneObject& object) {
  RectLayout* layout = object.FindComponent<RectLayout>();
  return layout != nullptr ? *layout : object.AddComponent<RectLayout>();
}

}  // namespace

RectLayout& Stretch(SceneObject& object, Vector4D inset) {
  RectLayout& r = LayoutOf(object);
  r.SetPivot({0.5f, 0.5f});
  r.SetAnchorMin({0.0f, 0.0f});
  r.SetAnchorMax({1.0f, 1.0f});
  // With a centred pivot, unequal insets need both a smaller size and a shift. Left 10 and right
  // 30 in a parent 100 wide give width 60 and shift -10, so the part spans 10 to 70.
  r.SetSizeRelativeToAnchors({-(inset.x + inset.z), -(inset.y + inset.w)});
  r.SetAnchoredPosition({(inset.x - inset.z) * 0.5f, (inset.y - inset.w) * 0.5f});
  return r;
}

RectLayout& Place(SceneObject& object, Rectangle2D area) {
  RectLayout& r = LayoutOf(object);
  r.SetPivot({0.0f, 0.0f});
  r.SetFixedSize({0.0f, 0.0f}, area.size());
  r.SetAnchoredPosition(area.min());
  return r;
}

UiImage& OwnImage(SceneObject& object, RgbaColour colour) {
  LayoutOf(object);
  // An image already there is returned as it is, and `colour` is ignored.
  if (UiImage* image = object.FindComponent<UiImage>()) return *image;
  return object.AddComponent<UiImage>([&](UiImage& image) { image.SetColour(colour); });
}

UiImage& AddImage(SceneObject& parent, std::string name, RgbaColour colour, Vector4D inset) {
  SceneObject& o = parent.CreateChild(std::move(name));
  Stretch(o, inset);
  return o.AddComponent<UiImage>([&](UiImage& image) { image.SetColour(colour); });
}

RichTextLabel& AddLabel(SceneObject& parent, std::string name, std::string_view text, float size,
                        RgbaColour colour, TextAlignment alignment, Vector4D inset) {
  SceneObject& o = parent.CreateChild(std::move(name));
  Stretch(o, inset);
  return o.AddComponent<RichTextLabel>([&](RichTextLabel& label) {
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColour(colour);
    label.SetAlignment(alignment);
  });
}

float LineHeight(const RichTextLabel& label) {
  if (!label.font()) return 0.0f;
  const FontFace& face = label.font()->regularFace();
  // Guards the division below; callers get 0 when there is no usable font.
  if (face.unitsPerEm() <= 0) return 0.0f;
  // For example, a line height of 1200 in a 1000-unit em at size 44 gives 52.8.
  return static_cast<float>(face.lineHeight()) * label.fontSize() / static_cast<float>(face.unitsPerEm());
}

float FitHeight(RichTextLabel& label, float width) {
  RectLayout* layout = label.sceneObject().FindComponent<RectLayout>();
  if (layout == nullptr || !label.IsActive()) return 0.0f;
  // Laid out once in a rectangle tall enough for any text, to count its lines.
  layout->SetSizeRelativeToAnchors({width, 1.0e6f});
  label.Regenerate();
  const Vector4D m = label.margins();
  // Empty text still counts as one line. Three lines of 52.8 with top and bottom margins of 10
  // give 178.4.
  const float height =
      static_cast<float>(std::max(1, label.textGeometry().lineCount())) * LineHeight(label) + m.y + m.w;
  layout->SetSizeRelativeToAnchors({width, height});
  // The first pass was laid out in the oversized rectangle, so the geometry is made again for the
  // final one.
  label.Regenerate();
  return height;
}

void CentreOneLine(RichTextLabel& label) {
  const RectLayout* layout = label.sceneObject().FindComponent<RectLayout>();
  if (layout == nullptr || !label.font()) return;
  const FontFace& face = label.font()->regularFace();
  if (face.unitsPerEm() <= 0) return;
  const float scale = label.fontSize() / static_cast<float>(face.unitsPerEm());
  const float line = static_cast<float>(face.ascender() - face.descender()) * scale;
  Vector4D margins = label.margins();
  margins.y = std::max(0.0f, (layout->rect().height - line) * 0.5f);
  label.SetMargins(margins);
}

}  // namespace quillora::control_parts
