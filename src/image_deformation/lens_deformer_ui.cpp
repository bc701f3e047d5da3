/*
 * Shifts vertices inside a circle by a distance that falls linearly to zero at the rim. ModifyMesh
 * hands RewriteAsTriangleStream a lambda, through which ApplyLensDeformation overwrites positions
 * in place. The settings come from LoadStoredValues, which copies them unchecked.
 */
#include "image_deformation/lens_deformer_ui.h"

#include "platform/maths.h"

using quillora::MeshVertex;

void LensDeformerUI::LoadStoredValues(const StoredValues& values) {
  m_lensIntensity = values.m_lensIntensity;
  m_lensAmplitude = values.m_lensAmplitude;
  m_lensRadius = values.m_lensRadius;
  m_lensPosition = values.m_lensPosition;
}

void LensDeformerUI::ModifyMesh(quillora::MeshBuilder& vh) {
  RewriteAsTriangleStream(vh, [this](std::span<MeshVertex> verts) { ApplyLensDeformation(verts); });
}

void LensDeformerUI::ApplyLensDeformation(std::span<MeshVertex> verts) const {
  const quillora::Vector2D p = m_lensPosition;
  const float r = m_lensRadius;
  const float a = m_lensAmplitude;
  const float intensity = m_lensIntensity;
  for (MeshVertex& vertex : verts) {
    const float x = vertex.position.x;
    const float y = vertex.position.y;
    float newX = x;
    float newY = y;
    const float dx = p.x - x;
    const float dy = p.y - y;
    const float d = quillora::Sqrt(dx * dx + dy * dy);
    // Only inside the circle; d < r also keeps r positive for the division.
    if (d < r && a > 0.0f) {
      float q = (r - d) / r;
      if (q == 0.0f) q = 0.001f;
      const float f = quillora::Exp(quillora::Log(q));
      // A vertex exactly at the centre stays put. Up to 0.00001 away the direction stays zero,
      // which makes the push zero too.
      if (d > 0.0f) {
        float ux = 0.0f;
        float uy = 0.0f;
        if (d > 0.00001f) {
          ux = dx / d;
          uy = dy / d;
        }
        const float reach = r * f;
        // Squaring drops the signs of the direction, so m is about r - d: with r 100, d 40 and
        // both factors 1, m is 60 and s is 6.
        const float m = quillora::Sqrt((reach * ux) * (reach * ux) + (reach * uy) * (reach * uy));
        const float s = intensity * (m * (a * 0.1f));
        newX = x + s;
        newY = y + s;
      }
    }
    vertex.position = {newX, newY, 0.0f};
  }
}
