/*
 * Ties a deformer to its graphic: state changes and animation steps mark the graphic dirty, and a
 * finished mesh is deformed by a round trip through a scratch builder.
 */
#include "image_deformation/image_deformer.h"

#include "platform/engine_context.h"
#include "platform/scene_object.h"

using quillora::Mesh;
using quillora::MeshBuilder;
using quillora::UiGraphic;

void ImageDeformer::ModifyMesh(Mesh& mesh) {
  // Empties the scratch builder on every way out, also when the rewrite throws.
  struct Emptied {
    MeshBuilder& builder;
    ~Emptied() { builder.Clear(); }
  } emptied{legacyBuilder_};
  legacyBuilder_.FillFrom(mesh);
  ModifyMesh(legacyBuilder_);
  legacyBuilder_.WriteTo(mesh);
}

UiGraphic* ImageDeformer::graphic() const {
  // The cache is mutable, so this const lookup can replace a destroyed graphic.
  if (!quillora::IsAlive(m_Graphic) && attached()) m_Graphic = quillora::FindComponent<UiGraphic>(*this);
  return m_Graphic.get();
}

bool ImageDeformer::MarkGraphicVerticesDirty() const {
  UiGraphic* g = graphic();
  if (g == nullptr) return false;
  g->SetVerticesDirty();
  return true;
}

void ImageDeformer::StepAnimation(bool animable, float& animationTime) const {
  if (!animable) return;
  if (!MarkGraphicVerticesDirty()) return;  // nothing to animate without a graphic
  // The clock reading replaces the old value instead of adding to it, so time spent not animable
  // shows as a jump.
  animationTime = engine().TimeSinceStart();
}

void ImageDeformer::OnEnable() {
  UiBehaviour::OnEnable();
  MarkGraphicVerticesDirty();
}

void ImageDeformer::OnDisable() {
  // Being switched off changes the picture too: the graphic must be built again without the
  // deformation.
  MarkGraphicVerticesDirty();
  UiBehaviour::OnDisable();
}

void ImageDeformer::OnAfterAnimation() {
  MarkGraphicVerticesDirty();
  UiBehaviour::OnAfterAnimation();
}
