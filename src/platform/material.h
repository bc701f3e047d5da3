#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine_object.h"
#include "platform/image_texture.h"
#include "shared/colour.h"
#include "shared/vector.h"

namespace quillora {

// What a renderer draws with: a main colour that tints the surface, a main texture, and the shader's
// named parameters (floats, colours, vectors) and keywords that the screens set. Owned by the screens
// (shared_ptr) or, for a renderer's own material, by that renderer; components keep Ref<Material>.
// Several users may share one material: a change shows on each of them at its next draw.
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

  // --- Shader parameters: a name the material has never been given reads as `fallback` -----------------
  void SetFloat(std::string_view name, float value) { Set(floats_, name, value); }
  float GetFloat(std::string_view name, float fallback = 0.0f) const { return Get(floats_, name, fallback); }
  void SetColour(std::string_view name, RgbaColour value) { Set(colours_, name, value); }
  RgbaColour GetColour(std::string_view name, RgbaColour fallback = {}) const {
    return Get(colours_, name, fallback);
  }
  void SetVector(std::string_view name, Vector4D value) { Set(vectors_, name, value); }
  Vector4D GetVector(std::string_view name, Vector4D fallback = {}) const {
    return Get(vectors_, name, fallback);
  }
  bool HasParameter(std::string_view name) const {
    return Find(floats_, name) != nullptr || Find(colours_, name) != nullptr ||
           Find(vectors_, name) != nullptr;
  }

  // --- Keywords: the switches of the shader's optional passes ------------------------------------------
  void EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
  }
  void DisableKeyword(std::string_view keyword) { std::erase(keywords_, keyword); }
  void SetKeyword(std::string_view keyword, bool enabled) {
    enabled ? EnableKeyword(keyword) : DisableKeyword(keyword);
  }
  bool IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
  }
  const std::vector<std::string>& enabledKeywords() const { return keywords_; }

  // Takes over every setting of `other` (name, colour, texture, parameters, keywords); the texture itself is
  // shared, not copied.
  void CopySettingsFrom(const Material& other) {
    name_ = other.name_;
    mainColour_ = other.mainColour_;
    mainTexture_ = other.mainTexture_;
    floats_ = other.floats_;
    colours_ = other.colours_;
    vectors_ = other.vectors_;
    keywords_ = other.keywords_;
  }

 private:
  // A handful of parameters per material: a flat list is smaller and faster to search than a map.
  template <class T>
  using Parameters = std::vector<std::pair<std::string, T>>;

  template <class T>
  static std::size_t IndexOf(const Parameters<T>& list, std::string_view name) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].first == name) return i;
    }
    return list.size();
  }
  template <class T>
  static const T* Find(const Parameters<T>& list, std::string_view name) {
    const std::size_t i = IndexOf(list, name);
    return i < list.size() ? &list[i].second : nullptr;
  }
  template <class T>
  static void Set(Parameters<T>& list, std::string_view name, const T& value) {
    if (const std::size_t i = IndexOf(list, name); i < list.size()) {
      list[i].second = value;
    } else {
      list.emplace_back(std::string(name), value);
    }
  }
  template <class T>
  static T Get(const Parameters<T>& list, std::string_view name, const T& fallback) {
    const T* found = Find(list, name);
    return found != nullptr ? *found : fallback;
  }

  std::string name_;
  RgbaColour mainColour_ = RgbaColour::White();
  std::shared_ptr<ImageTexture> mainTexture_;
  Parameters<float> floats_;
  Parameters<RgbaColour> colours_;
  Parameters<Vector4D> vectors_;
  std::vector<std::string> keywords_;
};

}  // namespace quillora
