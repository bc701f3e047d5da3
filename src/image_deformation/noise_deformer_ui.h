#pragma once

#include <span>
#include <vector>

#include "image_deformation/image_deformer.h"
#include "platform/mesh_builder.h"
#include "shared/mesh_vertex.h"

// Displaces the vertices by 2D Perlin noise, horizontally, vertically or both. While animated it follows
// the clock: every frame it takes the time since start as the noise's time and has its graphic rebuilt.
class NoiseDeformerUI : public ImageDeformer {
 public:
  // The settings as a screen stores them, with their defaults; replace the defaults before any hook runs.
  struct StoredValues {
    float m_animationTime = 0.0f;
    float m_noiseSpeed = 2.0f;
    float m_noiseFrequency = 2.0f;
    float m_noiseAmplitude = 1.0f;
    float m_noiseIntensity = 1.0f;
    bool m_horizontal = true;
    bool m_vertical = true;
    bool m_isAnimable = true;
  };
  void LoadStoredValues(const StoredValues& values);

  // Plain reads and writes of the settings: no dirty mark, no check. A change shows at the graphic's
  // next mesh build.
  float NoiseOffset() const { return m_animationTime; }
  void NoiseOffset(float value) { m_animationTime = value; }
  float NoiseSpeed() const { return m_noiseSpeed; }
  void NoiseSpeed(float value) { m_noiseSpeed = value; }
  float NoiseFrquency() const { return m_noiseFrequency; }
  void NoiseFrquency(float value) { m_noiseFrequency = value; }
  float NoiseAmplitude() const { return m_noiseAmplitude; }
  void NoiseAmplitude(float value) { m_noiseAmplitude = value; }
  float NoiseIntensity() const { return m_noiseIntensity; }
  void NoiseIntensity(float value) { m_noiseIntensity = value; }
  bool NoiseHorizontal() const { return m_horizontal; }
  void NoiseHorizontal(bool value) { m_horizontal = value; }
  bool NoiseVertical() const { return m_vertical; }
  void NoiseVertical(bool value) { m_vertical = value; }
  bool isAnimable() const { return m_isAnimable; }
  void isAnimable(bool value) { m_isAnimable = value; }

  using ImageDeformer::ModifyMesh;
  void ModifyMesh(quillora::MeshBuilder& vh) override;

 protected:
  void OnFrame() override;
  void ApplyNoiseDeformation(std::span<quillora::MeshVertex> verts, float dTime) const;

 private:
  float m_animationTime = 0.0f;   // seconds; the clock while animated
  float m_noiseSpeed = 2.0f;      // factor of the time in the first noise coordinate
  float m_noiseFrequency = 2.0f;  // noise coordinates per 100 units of position
  float m_noiseAmplitude = 1.0f;
  float m_noiseIntensity = 1.0f;
  bool m_horizontal = true;
  bool m_vertical = true;
  bool m_isAnimable = true;
};
