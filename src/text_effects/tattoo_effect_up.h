#pragma once

#include <cstdint>

#include "platform/engine_object.h"
#include "platform/reflection.h"
#include "platform/rich_text_label.h"
#include "platform/script_component.h"

// Arch-shaped text on an assigned rich-text label, anew every frame: the end letters are widened, the
// tops follow a tent over the vertex index with each letter's top tilted along it, and the bottoms are
// placed on a second tent. Without a label the frame does nothing.
class TattooEffectUp : public quillora::ScriptComponent, public quillora::ReflectedComponent {
 public:
  float Scale = 0.0f;
  float Curve = 0.0f;
  bool Invert = false;
  bool Invert2 = false;
  float FScale = 1.0f;
  float LScale = 1.0f;
  float offset = 0.0f;
  float Scale2 = 0.0f;
  float Curve2 = 10.0f;
  quillora::Ref<quillora::RichTextLabel> textComponent;

  // The private setting as a screen stores it; applied before any hook runs. It is reset before the
  // first frame, so a stored value never reaches the arch.
  struct StoredValues {
    float Inclination = 2.24f;
  };
  void LoadStoredValues(const StoredValues& values) { Inclination = values.Inclination; }

  // Every public field above, by name.
  const quillora::FieldTable& publicFields() const override;

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  float Inclination = 2.24f;
  // Working values of the update: each is written before it is read for the same character.
  float ScalePerLetter = 0.0f;
  std::int32_t V = 0;
  float maxV = 0.0f;
  float halfV = 0.0f;
  float ScalePerLetter2 = 0.0f;
  float MiddleLetter = 0.0f;
};
