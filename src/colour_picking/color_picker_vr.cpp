#include "colour_picking/color_picker_vr.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine_context.h"
#include "platform/image_texture.h"
#include "platform/material.h"
#include "platform/mesh_collider.h"
#include "platform/scene_object.h"

using quillora::Ref;
using quillora::Renderer3D;
using quillora::RgbaColour;
using quillora::Vector3D;

namespace {

// Drawing switches are written only when their value changes.
void SetDrawing(const Ref<Renderer3D>& renderer, bool on) {
  if (renderer && renderer->enabled() != on) renderer->SetEnabled(on);
}

// Truncation toward zero, as a cast would do, but defined for every float: NaN reads column or row 0 and
// values past the int range stop at its ends (the pixel read clamps them to the edge anyway).
std::int32_t TruncateToIndex(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

}  // namespace

void ColorPickerVR::PUBLIC_VRInputRequest(bool InputDown) {
  pickerInput = InputDown;
}

void ColorPickerVR::PUBLIC_ActiveDisable() {
  if (ColorPickerActivated) {
    HideMarkerAndLine();
    ColorPickerActivated = false;
  } else {
    ColorPickerActivated = true;
  }
}

void ColorPickerVR::PUBLIC_ActiveDisable(bool Active) {
  ColorPickerActivated = Active;
  if (!Active) HideMarkerAndLine();
}

void ColorPickerVR::HideMarkerAndLine() {
  SetDrawing(Pointer, false);
  SetDrawing(PointerLine, false);
}

void ColorPickerVR::OnFrame() {
  if (!ColorPickerActivated) return;

  const quillora::SceneObject& self = sceneObject();
  const Vector3D origin = self.worldPosition();
  Vector3D direction = self.forward();
  const float length =
      std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  direction = length > 0.00001f ? direction / length : Vector3D{};

  quillora::RayHit3D hit;
  const bool didHit =
      engine().physics().RayCast(origin, direction, quillora::Physics3D::kUnlimited, AllowedLayers, hit);

  // Only a live mesh collider beside a live renderer whose own material shows a texture can be picked.
  Renderer3D* renderer = nullptr;
  bool accepted = didHit && quillora::IsAlive(hit.collider);
  if (accepted) {
    const quillora::SceneObject& target = hit.collider->sceneObject();
    // The first of each kind as the engine holds it: one destroyed this frame rejects the hit rather than
    // giving way to a later one.
    const Ref<quillora::MeshCollider> meshCollider = quillora::FindComponent<quillora::MeshCollider>(target);
    accepted = quillora::IsAlive(meshCollider);
    if (accepted) {
      const Ref<Renderer3D> first = quillora::FindComponent<Renderer3D>(target);
      renderer = first.get();
      accepted = renderer != nullptr && renderer->ownMaterial().mainTexture() != nullptr;
    }
  }

  if (!accepted) {
    HideMarkerAndLine();
    return;
  }

  SetDrawing(PointerLine, true);
  if (PointerLine) {
    PointerLine->SetPosition(0, origin);
    PointerLine->SetPosition(1, hit.point);
  }

  if (pickerInput) {
    SetDrawing(Pointer, true);
    // Under a parent scaled to nothing the marker stays where it is.
    if (Pointer) Pointer->sceneObject().SetWorldPosition(hit.point + Vector3D{0.0f, pointerYOffset, 0.0f});
    OnPickingColor(*renderer, Vector3D{hit.textureCoord.x, hit.textureCoord.y, 0.0f});
  } else {
    SetDrawing(Pointer, false);
  }
}

void ColorPickerVR::OnPickingColor(Renderer3D& hitObjRender, Vector3D hitpointCoords) {
  const std::shared_ptr<quillora::ImageTexture>& texture = hitObjRender.ownMaterial().mainTexture();
  if (!texture) return;

  const std::int32_t x = TruncateToIndex(hitpointCoords.x * static_cast<float>(texture->width()));
  const std::int32_t y = TruncateToIndex(hitpointCoords.y * static_cast<float>(texture->height()));
  // A texture without processor-readable pixels has nothing to pick: the pick stops before it changes
  // anything, and, like every other failed pick, says nothing.
  const quillora::TextureResult<RgbaColour> pixel = texture->GetPixel(x, y);
  if (!pixel) return;

  Result = RgbaColour{pixel->r, pixel->g, pixel->b, IncludeAlphaChannel ? pixel->a : 1.0f};

  if (Pointer) Pointer->ownMaterial().SetMainColour(Result);
  if (PointerLine) {
    PointerLine->SetStartColour(Result);
    PointerLine->SetEndColour(Result);
  }
  quillora::InvokeIfAssigned(Event);
}

namespace {

std::string HelpText(std::string_view field) {
  for (const auto& [name, text] : ColorPickerVR::kHelpTexts) {
    if (name == field) return std::string(text);
  }
  return {};
}

}  // namespace

const quillora::FieldTable& ColorPickerVR::publicFields() const {
  static const quillora::FieldTable table{
      quillora::PublicField<&ColorPickerVR::ColorPickerActivated>("ColorPickerActivated"),
      quillora::PublicField<&ColorPickerVR::Pointer>("Pointer", HelpText("Pointer")),
      quillora::PublicField<&ColorPickerVR::pointerYOffset>("pointerYOffset", HelpText("pointerYOffset")),
      quillora::PublicField<&ColorPickerVR::PointerLine>("PointerLine", HelpText("PointerLine")),
      quillora::OtherField<&ColorPickerVR::AllowedLayers>("AllowedLayers"),
      quillora::PublicField<&ColorPickerVR::Result>("Result"),
      quillora::PublicField<&ColorPickerVR::IncludeAlphaChannel>("IncludeAlphaChannel",
                                                                 HelpText("IncludeAlphaChannel")),
      quillora::OtherField<&ColorPickerVR::Event>("Event"),
      quillora::PublicField<&ColorPickerVR::pickerInput>("pickerInput", HelpText("pickerInput")),
  };
  return table;
}
