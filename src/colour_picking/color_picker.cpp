#include "colour_picking/color_picker.h"

#include <cstdint>
#include <limits>
#include <string>

#include "platform/engine_context.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "shared/rectangle.h"

using quillora::IsAlive;
using quillora::PointerEventData;
using quillora::SceneObject;
using quillora::Vector2D;
using quillora::Vector3D;

void ColorPicker::OnCreate() {
  Texture_Image = quillora::FindComponent<quillora::UiImage>(*this);
  if (IsAlive(TextureSource) && IsAlive(Texture_Image)) {
    TextureSize = {static_cast<float>(TextureSource->width()), static_cast<float>(TextureSource->height())};
    return;
  }
  quillora::LogError("Color Picker: Missing script objects. Please check all required objects.");
  if (!IsAlive(Texture_Image)) {
    quillora::LogError("Color Picker - Additional: The script is not assigned to the UI Image object!");
  }
  SetEnabled(false);
}

void ColorPicker::PUBLIC_ShowHide() {
  SceneObject& object = sceneObject();
  object.SetObjectActive(!object.activeInHierarchy());
}

void ColorPicker::PUBLIC_ShowHide(bool Active) {
  sceneObject().SetObjectActive(Active);
}

void ColorPicker::OnPointerEnter(const PointerEventData&) {
  cursorEnter = true;
}

void ColorPicker::OnPointerExit(const PointerEventData&) {
  cursorEnter = false;
}

void ColorPicker::OnPointerClick(const PointerEventData&) {
  OnPickingColor();
}

void ColorPicker::OnPointerDrag(const PointerEventData&) {
  OnPickingColor();
  if (IsAlive(Pointer) && ShowHidePointerOnDragDrop) Pointer->sceneObject().SetObjectActive(true);
}

void ColorPicker::OnPointerDragEnd(const PointerEventData&) {
  if (IsAlive(Pointer) && ShowHidePointerOnDragDrop) Pointer->sceneObject().SetObjectActive(false);
}

void ColorPicker::OnPickingColor() {
  if (!cursorEnter) return;

  const Vector2D screen = engine().pointer().position();
  const Vector3D p{screen.x, screen.y, 0.0f};
  // The marker follows the pointer also where no pixel is read.
  if (IsAlive(Pointer)) MoveMarkerTo(p);

  // A palette image or texture lost since creation reads nothing, like a point outside the texture.
  if (IsAlive(Texture_Image) && IsAlive(TextureSource)) {
    // A palette scaled to nothing cannot be reached: a not-a-number coordinate fails every bound.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    Vector3D local{kNaN, kNaN, kNaN};
    Texture_Image->sceneObject().InverseTransformPoint(p, local);

    const float W = static_cast<float>(TextureSource->width());
    const float H = static_cast<float>(TextureSource->height());
    const quillora::Rectangle2D r = Texture_Image->rect();
    // Pixel (0, 0) lies at the pivot; a rectangle of zero size gives an infinite or not-a-number
    // coordinate, which the bounds turn away.
    const float tx = local.x * (W / r.width);
    const float ty = local.y * (H / r.height);
    ReadPixel(tx, ty);
  }

  if (!IncludeAlphaChannel) Result.a = 1.0f;
  quillora::InvokeIfAssigned(Event);
}

void ColorPicker::ReadPixel(float tx, float ty) {
  // Inclusive bounds: a coordinate equal to the size reads the last column or row, as the pixel read
  // clamps. Not-a-number fails every comparison.
  if (!(tx >= 0.0f && tx <= TextureSize.x && ty >= 0.0f && ty <= TextureSize.y)) return;
  const auto pixel = TextureSource->GetPixel(static_cast<std::int32_t>(tx), static_cast<std::int32_t>(ty));
  if (pixel.ok()) {
    Result = *pixel;
    reportedUnreadable_.reset();
    return;
  }
  // An unreadable palette keeps Result; say why once per texture, not at every step of a drag.
  if (reportedUnreadable_.Is(TextureSource.get())) return;
  reportedUnreadable_ = TextureSource;
  quillora::LogError("Color Picker: The palette texture cannot be read. " + pixel.error().message,
                     &sceneObject());
}

void ColorPicker::MoveMarkerTo(Vector3D worldPosition) {
  // Under a parent scaled to nothing no local position reaches the point; the marker stays.
  if (!Pointer->sceneObject().SetWorldPosition(worldPosition)) return;
  // Pixel snapping depends on where the marker is.
  Pointer->SetVerticesDirty();
}

const quillora::FieldTable& ColorPicker::publicFields() const {
  static const quillora::FieldTable table{
      quillora::PublicField<&ColorPicker::TextureSource>("TextureSource"),
      quillora::PublicField<&ColorPicker::Pointer>("Pointer"),
      quillora::PublicField<&ColorPicker::Result>("Result"),
      quillora::PublicField<&ColorPicker::IncludeAlphaChannel>("IncludeAlphaChannel",
                                                               kIncludeAlphaChannelHelp),
      quillora::OtherField<&ColorPicker::Event>("Event"),
      quillora::PublicField<&ColorPicker::ShowHidePointerOnDragDrop>("ShowHidePointerOnDragDrop",
                                                                     kShowHidePointerOnDragDropHelp),
  };
  return table;
}
