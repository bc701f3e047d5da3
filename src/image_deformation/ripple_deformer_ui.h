#pragma once

#include <span>
#include <vector>

#include "image_deformation/image_deformer.h"
#include "platform/mesh_builder.h"
#include "shared/mesh_vertex.h"
#include "shared/vector.h"

// Moves the vertices inside a circle by a sine ripple that fades toward the rim, the same amount on both
// axes. While animated it follows the clock: every frame it takes the time since start as the ripple's
// time and has its graphic rebuilt.
class RippleDeformerUI : public ImageDeformer {
 public:
  // The settings as a screen stores them, with their defaults; replace the defaults before any hook runs.
  struct StoredValues {
    float m_animationTime = 0.0f;
    float m_rippleSpeed = 1.0f;
    float m_rippleAmplitude = 1.0f;
    float m_rippleFrequency = 1.0f;
    float m_rippleRadius = 100.0f;
    float m_rippleIntensity = 1.0f;
    quillora::Vector2D m_ripplePivot{0.0f, 0.0f};
    bool m_isAnimable = true;
  };
  void LoadStoredValues(const StoredValues& values);

  // Plain reads and writes of the settings: no dirty mark, no check. A change shows at the graphic's
  // next mesh build.
  float RippleOffset() const { return m_animationTime; }
  void RippleOffset(float value) { m_animationTime = value; }
  float RippleSpeed() const { return m_rippleSpeed; }
  void RippleSpeed(float value) { m_rippleSpeed = value; }
  float RippleAmplitude() const { return m_rippleAmplitude; }
  void RippleAmplitude(float value) { m_rippleAmplitude = value; }
  float RippleFrequency() const { return m_rippleFrequency; }
  void RippleFrequency(float value) { m_rippleFrequency = value; }
  float RippleRadius() const { return m_rippleRadius; }
  void RippleRadius(float value) { m_rippleRadius = value; }
  float RippleIntensity() const { return m_rippleIntensity; }
  void RippleIntensity(float value) { m_rippleIntensity = value; }
  quillora::Vector2D RipplePosition() const { return m_ripplePivot; }
  void RipplePosition(quillora::Vector2D value) { m_ripplePivot = value; }
  bool isAnimable() const { return m_isAnimable; }
  void isAnimable(bool value) { m_isAnimable = value; }

  using ImageDeformer::ModifyMesh;
  void ModifyMesh(quillora::MeshBuilder& vh) override;

 protected:
  void OnFrame() override;

 private:
  void ApplyRippleDeformation(std::span<quillora::MeshVertex> verts, float dTime) const;

  float m_animationTime = 0.0f;  // seconds; the clock while animated
  float m_rippleSpeed = 1.0f;    // the phase advances by pi times this per second
  float m_rippleAmplitude = 1.0f;
  float m_rippleFrequency = 1.0f;  // hundredths of a radian of phase per unit inward from the rim
  float m_rippleRadius = 100.0f;
  float m_rippleIntensity = 1.0f;
  quillora::Vector2D m_ripplePivot{0.0f, 0.0f};  // centre of the circle
  bool m_isAnimable = true;
};
