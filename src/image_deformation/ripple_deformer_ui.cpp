/*
 * Offsets vertices inside a circle by a travelling sine wave. OnFrame gives StepAnimation the time
 * field, and ModifyMesh reads that same field when the mesh is rebuilt, so the two share it.
 * ApplyRippleDeformation then overwrites the positions in place.
 */
#include "image_deformation/ripple_deformer_ui.h"

#include "platform/maths.h"

using quillora::MeshVertex;

namespace {
constexpr float kPi = 3.1415927f;
}  // namespace

void RippleDeformerUI::LoadStoredValues(const StoredValues& values) {
  m_animationTime = values.m_animationTime;
  m_rippleSpeed = values.m_rippleSpeed;
  m_rippleAmplitude = values.m_rippleAmplitude;
  m_rippleFrequency = values.m_rippleFrequency;
  m_rippleRadius = values.m_rippleRadius;
  m_rippleIntensity = values.m_rippleIntensity;
  m_ripplePivot = values.m_ripplePivot;
  m_isAnimable = values.m_isAnimable;
}

void RippleDeformerUI::ModifyMesh(quillora::MeshBuilder& vh) {
  RewriteAsTriangleStream(
      vh, [this](std::span<MeshVertex> verts) { ApplyRippleDeformation(verts, m_animationTime); });
}

void RippleDeformerUI::OnFrame() {
  StepAnimation(m_isAnimable, m_animationTime);
}

void RippleDeformerUI::ApplyRippleDeformation(std::span<MeshVertex> verts, float dTime) const {
  const quillora::Vector2D c = m_ripplePivot;
  const float r = m_rippleRadius;
  const float s = m_rippleSpeed;
  const float f = m_rippleFrequency;
  const float a = m_rippleAmplitude;
  const float intensity = m_rippleIntensity;
  // At speed 1 a full cycle takes 2 seconds.
  const float time = dTime * kPi;
  for (MeshVertex& vertex : verts) {
    const float x = vertex.position.x;
    const float y = vertex.position.y;
    float newX = x;
    float newY = y;
    const float d = quillora::Sqrt((c.x - x) * (c.x - x) + (c.y - y) * (c.y - y));
    // Only inside the circle; d < r also keeps r positive for the division.
    if (d < r) {
      // For positive speed and frequency the rings travel outward, since a fixed phase moves to a
      // larger d as time grows. At time 0 with r 100, d 50 and f 1 the phase is 0.5 radians.
      const float phase = (time * s) + ((r - d) * (f / 100.0f));
      const float rim = (r - d) / r;
      // Squared, the weight reaches the rim with zero slope, so the ripple ends without a crease;
      // halfway out it is 0.25.
      const float w = rim * rim;
      const float o = w * (intensity * (a * quillora::Sin(phase)));
      newX = x + o;
      newY = y + o;
    }
    vertex.position = {newX, newY, 0.0f};
  }
}
