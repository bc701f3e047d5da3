#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine_object.h"
#include "platform/reflection.h"
#include "platform/rich_text_label.h"
#include "platform/script_component.h"
#include "platform/text_geometry.h"
#include "shared/vector.h"

// Decorates the text of the rich-text label on its own object, anew every frame: magnify around the
// centre, wave, enlarge the first and last letters, shift the lines sideways, bend into an arc, then
// centre the text vertically on y = 0. Every frame starts from a fresh layout, so edits never pile up.
// The object is meant to carry a RichTextLabel; without one the component logs and switches itself off.
class InclinationText : public quillora::ScriptComponent, public quillora::ReflectedComponent {
 public:
  enum class CurveDirection : std::int32_t { Upward = 0, Downward = 1 };

  CurveDirection curveDirection = CurveDirection::Upward;
  float curveIntensity = 1.0f;
  float maxRotationAngle = 10.0f;
  float magnificationAmount = 1.0f;
  float magnificationRadius = 1800.0f;
  bool scaleFirstLastPerLine = false;
  float Progress = 0.0f;
  float Magnitute = 15.0f;
  float SinDistance = 0.01f;
  bool Follow = false;
  float FScale = 1.0f;
  float FTwoScale = 1.0f;
  float FThreeScale = 1.0f;
  float LScale = 1.0f;
  float LTwoScale = 1.0f;
  float LThreeScale = 1.0f;
  float distancePosX = 4.0f;
  float secondlinedistance = 0.0f;

  // The label found when the component was created (empty when there was none).
  const quillora::Ref<quillora::RichTextLabel>& label() const { return textComponent; }

  // Every public field above, by name.
  const quillora::FieldTable& publicFields() const override;

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  quillora::Vector3D GetTextCenter(const quillora::TextGeometry& textInfo) const;
  void ApplyMagnifyEffect(quillora::TextGeometry& textInfo) const;
  void ApplyInclinationEffect(quillora::TextGeometry& textInfo) const;
  void ApplyIndividualScaleWithOffset(std::vector<quillora::Vector3D>& verts,
                                      const quillora::CharacterRecord& charInfo, float scale,
                                      std::string_view position) const;
  void ApplyCurvatureAndRotation(quillora::TextGeometry& textInfo, std::int32_t direction) const;
  float CalculateVerticalOffset(const quillora::TextGeometry& textInfo) const;

  quillora::Ref<quillora::RichTextLabel> textComponent;
};
