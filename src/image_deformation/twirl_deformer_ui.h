#pragma once

#include <span>
#include <vector>

#include "image_deformation/image_deformer.h"
#include "platform/mesh_builder.h"
#include "shared/mesh_vertex.h"
#include "shared/vector.h"

// Turns the vertices clockwise about a centre by an angle that falls off as a Gaussian of the distance,
// to 1/e of its centre value at the radius. Every vertex turns; there is no cut-off.
class TwirlDeformerUI : public ImageDeformer {
 public:
  // The settings as a screen stores them, with their defaults; replace the defaults before any hook runs.
  struct StoredValues {
    float m_twirlRadius = 100.0f;
    float m_twirlAngle = 30.0f;
    float m_twirlIntensity = 1.0f;
    quillora::Vector2D m_twirlPosition{0.0f, 0.0f};
  };
  void LoadStoredValues(const StoredValues& values);

  // Plain reads and writes of the settings: no dirty mark, no check. A change shows at the graphic's
  // next mesh build.
  float TwirlRadius() const { return m_twirlRadius; }
  void TwirlRadius(float value) { m_twirlRadius = value; }
  float TwirlAngle() const { return m_twirlAngle; }
  void TwirlAngle(float value) { m_twirlAngle = value; }
  float TwirlIntensity() const { return m_twirlIntensity; }
  void TwirlIntensity(float value) { m_twirlIntensity = value; }
  quillora::Vector2D TwirlPosition() const { return m_twirlPosition; }
  void TwirlPosition(quillora::Vector2D value) { m_twirlPosition = value; }

  using ImageDeformer::ModifyMesh;
  void ModifyMesh(quillora::MeshBuilder& vh) override;

 private:
  void ApplyTwirlDeformation(std::span<quillora::MeshVertex> verts) const;

  float m_twirlRadius = 100.0f;
  float m_twirlAngle = 30.0f;  // the turn at the centre in tenths of a radian: 30 is 3 radians
  float m_twirlIntensity = 1.0f;
  quillora::Vector2D m_twirlPosition{0.0f, 0.0f};  // centre of the turn
};
