#pragma once

#include <span>
#include <vector>

#include "image_deformation/image_deformer.h"
#include "platform/mesh_builder.h"
#include "shared/mesh_vertex.h"
#include "shared/vector.h"

// Pushes the vertices inside a circle by an amount that grows toward its centre. The push goes along the
// diagonal, the same on both axes, toward +x and +y for a positive intensity.
class LensDeformerUI : public ImageDeformer {
 public:
  // The settings as a screen stores them, with their defaults; replace the defaults before any hook runs.
  struct StoredValues {
    float m_lensIntensity = 1.0f;
    float m_lensAmplitude = 1.0f;
    float m_lensRadius = 100.0f;
    quillora::Vector2D m_lensPosition{0.0f, 0.0f};
  };
  void LoadStoredValues(const StoredValues& values);

  using ImageDeformer::ModifyMesh;
  void ModifyMesh(quillora::MeshBuilder& vh) override;

 protected:
  void ApplyLensDeformation(std::span<quillora::MeshVertex> verts) const;

 private:
  float m_lensIntensity = 1.0f;                   // factor of the push; its sign sets the direction
  float m_lensAmplitude = 1.0f;                   // factor of the push; at 0 or below nothing moves
  float m_lensRadius = 100.0f;                    // in the graphic's local units
  quillora::Vector2D m_lensPosition{0.0f, 0.0f};  // centre of the circle
};
