/*
 * Shifts vertices by sine waves whose phase comes from position and time. OnFrame lets
 * StepAnimation update the time field, which ModifyMesh passes on to ApplyWaveDeformation at the
 * next mesh build. Vertices at equal positions get equal shifts, so they stay together.
 */
#include "image_deformation/wave_deformer_ui.h"

#include "platform/maths.h"

using quillora::MeshVertex;

namespace {
constexpr float kPi = 3.1415927f;
}  // namespace

void WaveDeformerUI::LoadStoredValues(const StoredValues& values) {
  m_animationTime = values.m_animationTime;
  m_waveSpeed = values.m_waveSpeed;
  m_waveFrequency = values.m_waveFrequency;
  m_amplitude = values.m_amplitude;
  m_intensity = values.m_intensity;
  m_horizontal = values.m_horizontal;
  m_vertical = values.m_vertical;
  m_isAnimable = values.m_isAnimable;
}

void WaveDeformerUI::ModifyMesh(quillora::MeshBuilder& vh) {
  RewriteAsTriangleStream(
      vh, [this](std::span<MeshVertex> verts) { ApplyWaveDeformation(verts, m_animationTime); });
}

void WaveDeformerUI::OnFrame() {
  StepAnimation(m_isAnimable, m_animationTime);
}

void WaveDeformerUI::ApplyWaveDeformation(std::span<MeshVertex> verts, float dTime) const {
  const float s = m_waveSpeed;
  const float f = m_waveFrequency;
  const float a = m_amplitude;
  const float intensity = m_intensity;
  // At speed 2 a full cycle takes 1 second.
  const float time = dTime * kPi;
  for (MeshVertex& vertex : verts) {
    const float x = vertex.position.x;
    const float y = vertex.position.y;
    float newX = x;
    // At time 0 with y 50, frequency 2 and both factors 1, the phase is 1 radian and x moves by
    // about 0.84.
    if (m_horizontal) newX = x + intensity * (a * quillora::Sin((time * s) + ((y * 0.01f) * f)));
    float newY = y;
    // The vertical wave runs along the already shifted x.
    if (m_vertical) newY = y + intensity * (a * quillora::Sin((time * s) + ((newX * 0.01f) * f)));
    // z becomes 0 even when both directions are off.
    vertex.position = {newX, newY, 0.0f};
  }
}
