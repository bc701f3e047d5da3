#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine_object.h"
#include "platform/material.h"
#include "platform/plain_text_label.h"
#include "platform/reflection.h"
#include "platform/renderer3d.h"
#include "platform/script_component.h"
#include "platform/text3d.h"
#include "platform/ui_image.h"
#include "shared/colour.h"

class ColorPicker;
class ColorPickerVR;

// Writes the colour of the picker on its own object into targets the screens name: a ColorPicker, or a
// ColorPickerVR when VR is on. Each operation reads the picker's Result when it is called, so it always
// applies the latest pick. The picker is looked up once, at creation. Nothing is logged by the operations;
// a missing or destroyed picker or target makes them do nothing.
class ColorPickerEvents : public quillora::ScriptComponent, public quillora::ReflectedComponent {
 public:
  // Take the colour from the ColorPickerVR instead of the ColorPicker.
  bool VR = false;

  static constexpr const char* kVRHelp = "Is Color Picker focused on VR or PC/Mobile?";

  // The image's graphic colour.
  void PUBLIC_SetColor(quillora::Ref<quillora::UiImage> image);
  void PUBLIC_SetColor(quillora::Ref<quillora::PlainTextLabel> label);
  // The main colour of the renderer's own material, leaving the material it shares with others alone.
  void PUBLIC_SetColor(quillora::Ref<quillora::MeshRenderer3D> renderer);
  // The material itself, and with it every renderer that draws with it.
  void PUBLIC_SetColor(quillora::Ref<quillora::Material> material);
  void PUBLIC_SetColor(quillora::Ref<quillora::Text3D> text);

  // The own material of the first renderer on every object carrying `Tag`, in the platform's order;
  // objects without a renderer are skipped.
  void PUBLIC_SetColor_FindObjectsByTag(std::string_view Tag);

  // Stores the field name that the one-argument component form writes into; colours nothing.
  void PUBLIC_SetColor_Script(std::string_view VariableName);
  // Writes into the component's public field named by the last stored name; nothing before one is stored.
  void PUBLIC_SetColor_Script(quillora::Ref<quillora::ScriptComponent> component);
  // Writes into the component's public field named `Variable` (exact letter case) while that field holds
  // a colour now; any other field, or none of that name, is left alone.
  void PUBLIC_SetColor_Script(quillora::Ref<quillora::ScriptComponent> component, std::string_view Variable);

  // VR, with its help text.
  const quillora::FieldTable& publicFields() const override;

 protected:
  void OnCreate() override;

 private:
  // The current Result of the picker that VR names; none when that picker is missing or destroyed.
  std::optional<quillora::RgbaColour> SourceColour() const;
  void WriteField(quillora::ScriptComponent& component, std::string_view name) const;

  quillora::Ref<ColorPicker> cpPC;
  quillora::Ref<ColorPickerVR> cpVR;
  std::optional<std::string> targetVar;
};
