#include "image_deformation/noise_deformer_ui.h"

#include "platform/maths.h"

using quillora::MeshVertex;

void NoiseDeformerUI::LoadStoredValues(const StoredValues& values) {
  m_animationTime = values.m_animationTime;
  m_noiseSpeed = values.m_noiseSpeed;
  m_noiseFrequency = values.m_noiseFrequency;
  m_noiseAmplitude = values.m_noiseAmplitude;
  m_noiseIntensity = values.m_noiseIntensity;
  m_horizontal = values.m_horizontal;
  m_vertical = values.m_vertical;
  m_isAnimable = values.m_isAnimable;
}

void NoiseDeformerUI::ModifyMesh(quillora::MeshBuilder& vh) {
  RewriteAsTriangleStream(
      vh, [this](std::span<MeshVertex> verts) { ApplyNoiseDeformation(verts, m_animationTime); });
}

void NoiseDeformerUI::OnFrame() {
  StepAnimation(m_isAnimable, m_animationTime);
}

void NoiseDeformerUI::ApplyNoiseDeformation(std::span<MeshVertex> verts, float dTime) const {
  const float t = dTime;
  const float s = m_noiseSpeed;
  const float f = m_noiseFrequency;
  const float a = m_noiseAmplitude;
  const float intensity = m_noiseIntensity;
  // Two passes over the list, the horizontal shift of every vertex first: within a vertex the vertical
  // sample waits for the shifted x, while the samples of one pass are independent of each other and
  // overlap in the processor. Each vertex still sees the same arithmetic in the same order.
  for (MeshVertex& vertex : verts) {
    const float x = vertex.position.x;
    const float y = vertex.position.y;
    float newX = x;
    if (m_horizontal) {
      const float n = quillora::PerlinNoise(((x * 0.01f) * f) + (s * t), ((y * 0.01f) * f) + t);
      newX = x + (n * a) * intensity;
    }
    vertex.position.x = newX;
  }
  for (MeshVertex& vertex : verts) {
    const float newX = vertex.position.x;
    const float y = vertex.position.y;
    float newY = y;
    if (m_vertical) {
      // Sampled at the already shifted x.
      const float n = quillora::PerlinNoise(((newX * 0.01f) * f) + (s * t), ((y * 0.01f) * f) + t);
      newY = y + (n * a) * intensity;
    }
    vertex.position = {newX, newY, 0.0f};
  }
}
