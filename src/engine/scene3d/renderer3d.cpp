/*
 * Picks the shared material for drawing until ownMaterial() is first called, which copies its
 * settings once into a private material.
 */
#include "platform/renderer3d.h"

namespace quillora {

Material& Renderer3D::ownMaterial() {
  if (!ownMaterial_) {
    ownMaterial_ = std::make_unique<Material>();
    if (sharedMaterial_) ownMaterial_->CopySettingsFrom(*sharedMaterial_);
  }
  return *ownMaterial_;
}

const Material* Renderer3D::drawnMaterial() const {
  return ownMaterial_ ? ownMaterial_.get() : sharedMaterial_.get();
}

}  // namespace quillora
