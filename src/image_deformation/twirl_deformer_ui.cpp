/*
 * Rotates vertices about a centre, less the farther out they lie. ModifyMesh passes the work to
 * ApplyTwirlDeformation through a lambda, and the settings are read once before the loop. Nothing
 * here follows the clock.
 */
#include "image_deformation/twirl_deformer_ui.h"

#include "platform/maths.h"

using quillora::MeshVertex;

void TwirlDeformerUI::LoadStoredValues(const StoredValues& values) {
  m_twirlRadius = values.m_twirlRadius;
  m_twirlAngle = values.m_twirlAngle;
  m_twirlIntensity = values.m_twirlIntensity;
  m_twirlPosition = values.m_twirlPosition;
}

void TwirlDeformerUI::ModifyMesh(quillora::MeshBuilder& vh) {
  RewriteAsTriangleStream(vh, [this](std::span<MeshVertex> verts) { ApplyTwirlDeformation(verts); });
}

void TwirlDeformerUI::ApplyTwirlDeformation(std::span<MeshVertex> verts) const {
  const quillora::Vector2D c = m_twirlPosition;
  const float r = m_twirlRadius;
  const float alpha = m_twirlAngle;
  const float intensity = m_twirlIntensity;
  // Only the square is used, so a negative radius acts like its positive counterpart.
  const float radiusSquared = r * r;
  for (MeshVertex& vertex : verts) {
    const float x = vertex.position.x;
    const float y = vertex.position.y;
    const float dx = x - c.x;
    const float dy = y - c.y;
    // A radius of 0 (or one whose square underflows) has no extent: nothing turns. Dividing by it would
    // make the vertex at the centre 0 / 0, not a number.
    const float g = radiusSquared == 0.0f ? 0.0f : quillora::Exp(-(dx * dx + dy * dy) / radiusSquared);
    // With angle 30 and intensity 1 the turn is 3 radians at the centre and about 1.1 at the
    // radius.
    const float theta = intensity * ((alpha / 10.0f) * g);
    const float cosTheta = quillora::Cos(theta);
    const float sinTheta = quillora::Sin(theta);
    // A plain rotation, clockwise with y pointing up: it keeps the distance to the centre, and
    // both lines need the unrotated dx and dy.
    const float newX = c.x + ((dx * cosTheta) + (dy * sinTheta));
    const float newY = c.y + ((dy * cosTheta) - (dx * sinTheta));
    vertex.position = {newX, newY, 0.0f};
  }
}
