/*
 * Passes the picked colour on to images, labels, materials, 3D text and reflected script fields.
 * Creation looks up one picker; from then on each colouring operation asks SourceColour for that
 * picker's current Result and writes it only if a colour came back and the target is alive. Tagged
 * objects are coloured in a loop, and the script forms that take a component share WriteField,
 * which finds the field by name.
 */
#include "colour_picking/color_picker_events.h"

#include <vector>

#include "colour_picking/color_picker.h"
#include "colour_picking/color_picker_vr.h"
#include "platform/engine_context.h"
#include "platform/log.h"
#include "platform/scene_object.h"

using quillora::IsAlive;
using quillora::Ref;
using quillora::RgbaColour;

void ColorPickerEvents::OnCreate() {
  // Only the picker of the chosen kind is looked up; the component stays on either way, so that a name
  // can still be stored.
  if (VR) {
    cpVR = quillora::FindComponent<ColorPickerVR>(*this);
    if (!IsAlive(cpVR)) {
      quillora::LogError(
          "Color Picker Events: The events are set to VR and the script needs to be attached to object with "
          "ColorPickerVR!");
    }
  } else {
    cpPC = quillora::FindComponent<ColorPicker>(*this);
    if (!IsAlive(cpPC)) {
      quillora::LogError(
          "Color Picker Events: The events are set to NON-VR and the script needs to be attached to object "
          "with ColorPicker!");
    }
  }
}

const quillora::FieldTable& ColorPickerEvents::publicFields() const {
  static const quillora::FieldTable table{quillora::PublicField<&ColorPickerEvents::VR>("VR", kVRHelp)};
  return table;
}

// VR is tested again on every call, while OnCreate filled only one of the two references. If VR is
// switched after creation, the other reference is still empty and the result is nullopt, so
// nothing is coloured until VR is switched back.
std::optional<RgbaColour> ColorPickerEvents::SourceColour() const {
  if (VR) {
    if (!IsAlive(cpVR)) return std::nullopt;
    return cpVR->Result;
  }
  if (!IsAlive(cpPC)) return std::nullopt;
  return cpPC->Result;
}

void ColorPickerEvents::PUBLIC_SetColor(Ref<quillora::UiImage> image) {
  const auto colour = SourceColour();
  if (colour && IsAlive(image)) image->SetColour(*colour);
}

void ColorPickerEvents::PUBLIC_SetColor(Ref<quillora::PlainTextLabel> label) {
  const auto colour = SourceColour();
  if (colour && IsAlive(label)) label->SetColour(*colour);
}

void ColorPickerEvents::PUBLIC_SetColor(Ref<quillora::MeshRenderer3D> renderer) {
  const auto colour = SourceColour();
  if (colour && IsAlive(renderer)) renderer->ownMaterial().SetMainColour(*colour);
}

void ColorPickerEvents::PUBLIC_SetColor(Ref<quillora::Material> material) {
  const auto colour = SourceColour();
  if (colour && IsAlive(material)) material->SetMainColour(*colour);
}

void ColorPickerEvents::PUBLIC_SetColor(Ref<quillora::Text3D> text) {
  const auto colour = SourceColour();
  if (colour && IsAlive(text)) text->SetColour(*colour);
}

void ColorPickerEvents::PUBLIC_SetColor_FindObjectsByTag(std::string_view Tag) {
  // Read once before the search, so all tagged objects get the same colour and no search runs
  // without a picker.
  const auto colour = SourceColour();
  if (!colour) return;
  std::vector<quillora::SceneObject*> objects;
  engine().FindObjectsWithTag(Tag, objects);
  for (quillora::SceneObject* object : objects) {
    // The object's first renderer, even one destroyed this frame: a dead one leaves the object uncoloured
    // rather than handing the colour to a later renderer.
    const Ref<quillora::Renderer3D> renderer = quillora::FindComponent<quillora::Renderer3D>(*object);
    if (IsAlive(renderer)) renderer->ownMaterial().SetMainColour(*colour);
  }
}

void ColorPickerEvents::PUBLIC_SetColor_Script(std::string_view VariableName) {
  // The name is copied into a string of its own, so the caller's text need not outlive this call;
  // a later name replaces it.
  targetVar.emplace(VariableName);
}

void ColorPickerEvents::PUBLIC_SetColor_Script(Ref<quillora::ScriptComponent> component) {
  if (targetVar && IsAlive(component)) WriteField(*component, *targetVar);
}

void ColorPickerEvents::PUBLIC_SetColor_Script(Ref<quillora::ScriptComponent> component,
                                               std::string_view Variable) {
  if (IsAlive(component)) WriteField(*component, Variable);
}

// Both component forms end here after checking that the component is alive, which is why it
// arrives as a plain reference.
void ColorPickerEvents::WriteField(quillora::ScriptComponent& component, std::string_view name) const {
  const auto colour = SourceColour();
  if (!colour) return;
  // Null when no public field has that name, hence the check before Read.
  const quillora::ReflectedField* field = quillora::FindPublicField(component, name);
  // The test is on the value held now: an Any field holding something else, or nothing, is left alone.
  if (field != nullptr && TypeOf(field->Read(component)) == quillora::FieldType::Colour) {
    field->Write(component, *colour);
  }
}
