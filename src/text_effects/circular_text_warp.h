#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine_object.h"
#include "platform/rect_layout.h"
#include "platform/rich_text_label.h"
#include "platform/script_component.h"
#include "platform/text_events.h"
#include "shared/vector.h"

namespace Dralune {

// Lays the text of the rich-text label on its own object around a circle centred on the label's local
// origin, and sizes the label's text area to one circumference. The layout is renewed after every
// regeneration of the label, whoever asks for it, so effects that regenerate the same label work on
// the letters as placed on the circle.
class CircularTextWarp : public quillora::ScriptComponent {
 public:
  // The private settings as a screen stores them; applied before any hook runs, without touching the
  // cached copies that the properties compare against.
  struct StoredValues {
    bool facingInside = false;
    float rotationOffset = 0.0f;
    float radius = 50.0f;
  };
  void LoadStoredValues(const StoredValues& values);

  bool FacingInside() const { return facingInside; }
  void FacingInside(bool value);
  float RotationOffset() const { return rotationOffset; }
  void RotationOffset(float value);
  float Radius() const { return radius; }
  void Radius(float value);

  void SetNeedsUpdate() { needsUpdate = true; }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  void OnTextChanged(const quillora::EngineObject& obj);
  void OnFontChanged(bool cleared, const quillora::Font* font);
  void UpdateMargin();
  void CurveText();
  float RotationAngle(const quillora::CharacterRecord& charInfo, float textArcLength, float textAngle) const;
  quillora::Vector3D OriginOffset(const std::vector<quillora::Vector3D>& destinationVertices,
                                  std::int32_t vertexIndex) const;
  quillora::Vector2D CharacterTranslation(float rotationAngle, float distance) const;

  bool facingInside = false;
  bool cached_facingInside = false;
  float rotationOffset = 0.0f;
  float cached_rotationOffset = 0.0f;
  float radius = 50.0f;
  float cached_radius = 0.0f;
  bool needsUpdate = false;
  quillora::Ref<quillora::RichTextLabel> textComponent;
  quillora::Ref<quillora::RectLayout> layoutRect;

  // Source positions of a layout pass; kept so that a warm pass allocates nothing.
  std::vector<std::vector<quillora::Vector3D>> sourceVertices_;
  quillora::TextEvents::Subscription textChangedSubscription_ = 0;
  quillora::TextEvents::Subscription fontChangedSubscription_ = 0;
};

}  // namespace Dralune
