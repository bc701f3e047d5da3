#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/engine_object.h"
#include "platform/image_texture.h"
#include "shared/colour.h"

namespace quillora {

// What a 3D renderer draws with: a main colour that tints the surface and a main texture. Owned by the
// screens (shared_ptr) or, for a renderer's own material, by that renderer; components keep Ref<Material>.
class Material : public EngineObject {
 public:
  Material() = default;
  explicit Material(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Opaque white by default, so an untinted texture shows as it is.
  RgbaColour mainColour() const { return mainColour_; }
  void SetMainColour(RgbaColour colour) { mainColour_ = colour; }

  // The texture is shared with whoever else holds it; null when the material has none.
  const std::shared_ptr<ImageTexture>& mainTexture() const { return mainTexture_; }
  void SetMainTexture(std::shared_ptr<ImageTexture> texture) { mainTexture_ = std::move(texture); }

  // Takes over every setting of `other` (name, colour, texture); the texture itself is shared, not copied.
  void CopySettingsFrom(const Material& other) {
    name_ = other.name_;
    mainColour_ = other.mainColour_;
    mainTexture_ = other.mainTexture_;
  }

 private:
  std::string name_;
  RgbaColour mainColour_ = RgbaColour::White();
  std::shared_ptr<ImageTexture> mainTexture_;
};

}  // namespace quillora
