#include "text_effects/circular_text_warp.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "platform/engine_context.h"
#include "platform/maths.h"
#include "platform/scene_object.h"
#include "shared/matrix.h"
#include "shared/rotation.h"

using quillora::CharacterRecord;
using quillora::Rotation3D;
using quillora::TransformMatrix4;
using quillora::Vector2D;
using quillora::Vector3D;

namespace Dralune {

namespace {

constexpr float kTwoPi = 6.2831855f;

// The smallest positive float this thread keeps: the smallest denormal, unless denormals are flushed
// to zero, in which case the smallest normal number. Read through a volatile so that the compiler
// cannot fold it with its own rules instead of the processor's.
float SmallestKeptFloat() {
  volatile float smallestNormal = std::numeric_limits<float>::min();
  const float denormal = smallestNormal / 8388608.0f;  // 2^23: one step below the normals
  return denormal != 0.0f ? denormal : std::numeric_limits<float>::min();
}

// Equal within a millionth of the larger magnitude, or within a few of the smallest floats near zero.
// A difference that is not a number never counts as equal.
bool Approximately(float a, float b) {
  const float absA = std::fabs(a);
  const float absB = std::fabs(b);
  const float larger = absA > absB ? absA : absB;
  const float relative = 1e-06f * larger;
  const float absolute = SmallestKeptFloat() * 8.0f;
  return std::fabs(b - a) < (relative > absolute ? relative : absolute);
}

}  // namespace

void CircularTextWarp::LoadStoredValues(const StoredValues& values) {
  facingInside = values.facingInside;
  rotationOffset = values.rotationOffset;
  radius = values.radius;
}

void CircularTextWarp::FacingInside(bool value) {
  if (value == cached_facingInside) return;
  facingInside = value;
  needsUpdate = true;
  cached_facingInside = value;
}

void CircularTextWarp::RotationOffset(float value) {
  if (Approximately(value, cached_rotationOffset)) return;
  rotationOffset = cached_rotationOffset = value;
  needsUpdate = true;
}

void CircularTextWarp::Radius(float value) {
  if (Approximately(value, cached_radius)) return;
  radius = cached_radius = value;
  needsUpdate = true;
}

void CircularTextWarp::OnCreate() {
  // The object is required to carry the label; a bare object gets one, as adding this component would.
  if (quillora::FindComponent<quillora::RichTextLabel>(*this) == nullptr) {
    sceneObject().AddComponent<quillora::RichTextLabel>();
  }
  textComponent = quillora::FindComponent<quillora::RichTextLabel>(*this);
  layoutRect = quillora::FindComponent<quillora::RectLayout>(*this);
}

void CircularTextWarp::OnEnable() {
  quillora::TextEvents& events = engine().textEvents();
  textChangedSubscription_ =
      events.SubscribeTextChanged([this](const quillora::EngineObject& obj) { OnTextChanged(obj); });
  fontChangedSubscription_ = events.SubscribeFontChanged(
      [this](bool cleared, const quillora::Font* font) { OnFontChanged(cleared, font); });
  needsUpdate = true;
}

void CircularTextWarp::OnFrame() {
  if (!needsUpdate) return;
  needsUpdate = false;
  if (quillora::IsAlive(textComponent)) textComponent->Regenerate();
}

void CircularTextWarp::OnDisable() {
  quillora::TextEvents& events = engine().textEvents();
  events.UnsubscribeTextChanged(textChangedSubscription_);
  textChangedSubscription_ = 0;
  events.UnsubscribeFontChanged(fontChangedSubscription_);
  fontChangedSubscription_ = 0;
  // With no handler left, this brings the plain layout back.
  if (quillora::IsAlive(textComponent)) textComponent->Regenerate();
}

void CircularTextWarp::OnTextChanged(const quillora::EngineObject& obj) {
  const quillora::EngineObject* own = textComponent.get();
  if (own != &obj) return;
  UpdateMargin();
  CurveText();
}

void CircularTextWarp::OnFontChanged(bool /*cleared*/, const quillora::Font* /*font*/) {
  UpdateMargin();
  CurveText();
}

void CircularTextWarp::UpdateMargin() {
  if (!quillora::IsAlive(textComponent) || !quillora::IsAlive(layoutRect)) return;
  const float w = layoutRect->rect().width;
  const quillora::Vector4D m = textComponent->margins();
  const float s = (w + radius * (-kTwoPi)) * 0.5f;
  textComponent->SetMargins({s, m.y, s, m.w});
}

void CircularTextWarp::CurveText() {
  if (!quillora::IsAlive(textComponent)) return;
  quillora::RichTextLabel& label = *textComponent;
  quillora::TextGeometry& textInfo = label.textGeometry();
  label.CopyVertexPositions(sourceVertices_);

  const std::int32_t n = textInfo.characterCount;
  if (n == 0) return;

  const float R = radius;
  const float W = label.textBounds().extents.x * 2.0f;
  const float textAngle = (W * 360.0f) / (R * kTwoPi);

  for (std::int32_t i = 0; i < n; ++i) {
    const CharacterRecord& ch = textInfo.characters[static_cast<std::size_t>(i)];
    if (!ch.visible) continue;
    const auto sub = static_cast<std::size_t>(ch.subMeshIndex);
    const auto vi = static_cast<std::size_t>(ch.vertexIndex);
    const std::vector<Vector3D>& src = sourceVertices_[sub];
    std::vector<Vector3D>& dst = textInfo.subMeshes[sub].positions;

    const float base = src[vi].y;
    for (std::size_t j = 0; j < 4; ++j) {
      dst[vi + j] = {src[vi + j].x, src[vi + j].y - base, src[vi + j].z};
    }

    const float a = RotationAngle(ch, W, textAngle);
    const float theta = facingInside ? (a + 90.0f) - rotationOffset
                                     : quillora::FloatRemainder(450.0f - (a + rotationOffset), 360.0f);
    // No angle to place it at (no radius, no text width, a setting that is not a number): the letter
    // only stands on height 0.
    if (!std::isfinite(theta)) continue;

    const float dist = facingInside ? (-base) + R : base + R;
    const float rot = facingInside ? 90.0f + theta : -90.0f + theta;
    const Vector3D origin = OriginOffset(dst, ch.vertexIndex);
    const Vector2D place = CharacterTranslation(theta, dist);
    const TransformMatrix4 matrix = TransformMatrix4::Translate({place.x, place.y, 0.0f}) *
                                    TransformMatrix4::Rotate(Rotation3D::EulerZ(rot)) *
                                    TransformMatrix4::Translate(origin);
    for (std::size_t j = 0; j < 4; ++j) dst[vi + j] = matrix.MultiplyPoint3x4(dst[vi + j]);
  }

  for (std::int32_t k = 0; k < textInfo.subMeshCount(); ++k) {
    label.SetMeshPositions(k, textInfo.subMeshes[static_cast<std::size_t>(k)].positions);
    label.UpdateGeometry(k);
  }
}

float CircularTextWarp::RotationAngle(const CharacterRecord& charInfo, float textArcLength,
                                      float textAngle) const {
  const float p0 = charInfo.penBefore;
  const float p1 = charInfo.penAfter;
  const float u = p0 + std::fabs(p1 - p0) * 0.5f;
  return (u / textArcLength) * textAngle;
}

Vector3D CircularTextWarp::OriginOffset(const std::vector<Vector3D>& destinationVertices,
                                        std::int32_t vertexIndex) const {
  const auto vi = static_cast<std::size_t>(vertexIndex);
  return (destinationVertices[vi] - destinationVertices[vi + 3]) * 0.5f - destinationVertices[vi];
}

Vector2D CircularTextWarp::CharacterTranslation(float rotationAngle, float distance) const {
  const Vector3D turned = Rotation3D::EulerZ(rotationAngle).Rotate({distance, 0.0f, 0.0f});
  return Vector2D{0.0f, 0.0f} + Vector2D{turned.x, turned.y};
}

}  // namespace Dralune
