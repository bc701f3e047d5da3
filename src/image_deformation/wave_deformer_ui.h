#pragma once

#include <span>
#include <vector>

#include "image_deformation/image_deformer.h"
#include "platform/mesh_builder.h"
#include "shared/mesh_vertex.h"

// Moves the vertices by sine waves: horizontally by a wave along y, vertically by a wave along the
// already shifted x, or both. While animated it follows the clock: every frame it takes the time since
// start as the wave's time and has its graphic rebuilt.
class WaveDeformerUI : public ImageDeformer {
 public:
  // The settings as a screen stores them, with their defaults; replace the defaults before any hook runs.
  struct StoredValues {
    float m_animationTime = 0.0f;
    float m_waveSpeed = 2.0f;
    float m_waveFrequency = 2.0f;
    float m_amplitude = 1.0f;
    float m_intensity = 1.0f;
    bool m_horizontal = true;
    bool m_vertical = true;
    bool m_isAnimable = true;
  };
  void LoadStoredValues(const StoredValues& values);

  // Plain reads and writes of the settings: no dirty mark, no check. A change shows at the graphic's
  // next mesh build.
  float WaveOffset() const { return m_animationTime; }
  void WaveOffset(float value) { m_animationTime = value; }
  float WaveSpeed() const { return m_waveSpeed; }
  void WaveSpeed(float value) { m_waveSpeed = value; }
  float WaveFrequency() const { return m_waveFrequency; }
  void WaveFrequency(float value) { m_waveFrequency = value; }
  float WaveAmplitude() const { return m_amplitude; }
  void WaveAmplitude(float value) { m_amplitude = value; }
  float WaveIntensity() const { return m_intensity; }
  void WaveIntensity(float value) { m_intensity = value; }
  bool WaveHorizontal() const { return m_horizontal; }
  void WaveHorizontal(bool value) { m_horizontal = value; }
  bool WaveVertical() const { return m_vertical; }
  void WaveVertical(bool value) { m_vertical = value; }
  bool isAnimable() const { return m_isAnimable; }
  void isAnimable(bool value) { m_isAnimable = value; }

  using ImageDeformer::ModifyMesh;
  void ModifyMesh(quillora::MeshBuilder& vh) override;

 protected:
  void OnFrame() override;
  void ApplyWaveDeformation(std::span<quillora::MeshVertex> verts, float dTime) const;

 private:
  float m_animationTime = 0.0f;  // seconds; the clock while animated
  float m_waveSpeed = 2.0f;      // the phase advances by pi times this per second
  float m_waveFrequency = 2.0f;  // hundredths of a radian of phase per unit of position
  float m_amplitude = 1.0f;
  float m_intensity = 1.0f;
  bool m_horizontal = true;
  bool m_vertical = true;
  bool m_isAnimable = true;
};
