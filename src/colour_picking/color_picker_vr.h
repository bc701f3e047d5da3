#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/engine_object.h"
#include "platform/line_renderer.h"
#include "platform/physics.h"
#include "platform/reflection.h"
#include "platform/renderer3d.h"
#include "platform/script_component.h"
#include "shared/colour.h"
#include "shared/listener_event.h"
#include "shared/vector.h"

// Picks colours in the 3D scene. Every frame, while activated, it casts a ray from its object along the
// object's forward axis; on a textured mesh it draws a line to the hit point and, while picking is
// requested, puts the marker just above the hit, reads the texture's pixel under the hit into Result,
// tints the marker and the line with it and invokes Event.
class ColorPickerVR : public quillora::ScriptComponent, public quillora::ReflectedComponent {
 public:
  // Help texts for the authors of the screens, by field.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kHelpTexts{{
      {"Pointer", "Pointer object that will visualize the picked color"},
      {"pointerYOffset", "Additional Y offset of the picked color pointer"},
      {"PointerLine", "Line between ray origin and ray hit"},
      {"IncludeAlphaChannel", "Include alpha channel of the picked color"},
      {"pickerInput", "Mostly used for external source - enable/disable the variable for picking the color"},
  }};

  bool ColorPickerActivated = true;
  quillora::Ref<quillora::Renderer3D> Pointer;
  float pointerYOffset = 0.15f;
  quillora::Ref<quillora::LineRenderer> PointerLine;
  quillora::LayerMask AllowedLayers = 0;
  quillora::RgbaColour Result{};
  bool IncludeAlphaChannel = true;
  std::optional<quillora::ListenerEvent> Event;
  bool pickerInput = false;

  void PUBLIC_VRInputRequest(bool InputDown);
  void PUBLIC_ActiveDisable();
  void PUBLIC_ActiveDisable(bool Active);
  quillora::RgbaColour PUBLIC_GetColor() const { return Result; }

  // Every public field above, by name.
  const quillora::FieldTable& publicFields() const override;

 protected:
  void OnFrame() override;

 private:
  void OnPickingColor(quillora::Renderer3D& hitObjRender, quillora::Vector3D hitpointCoords);
  void HideMarkerAndLine();
};
