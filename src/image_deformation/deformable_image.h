#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine_object.h"
#include "platform/image_texture.h"
#include "platform/mesh_builder.h"
#include "platform/sprite.h"
#include "platform/ui_graphic.h"
#include "shared/colour.h"
#include "shared/rectangle.h"
#include "shared/vector.h"

namespace quillora {
class Camera;
}  // namespace quillora

// A UI graphic that draws its sprite as a grid of xDivisions by yDivisions cells instead of one
// rectangle, so that the vertex modifiers on its object (the image deformers) have inner points to bend.
// It rebuilds its whole mesh every frame, so deformations that follow the clock need no dirty mark.
//
// Sprites belong to the screens: the image keeps weak references (Ref<Sprite>), and a sprite that its
// last owner let go counts as absent. Without a live sprite it draws the plain white rectangle.
//
// Grid points are stored row-major, bottom row first: row i (0..Y), column k (0..X) is entry
// i * (X + 1) + k of both grid arrays.
class DeformableImage : public quillora::UiGraphic, public quillora::PointerHitFilter {
 public:
  using GridArray = std::vector<quillora::Vector2D>;

  // The most vertices a grid's mesh may reach: the builder counts them in signed 32 bits and the
  // deformers rewrite each cell as six stream vertices with 32-bit indices. A build whose divisions pass
  // it is refused with an error line and the previous grid stays drawn; the counts stay as set.
  static constexpr std::int64_t kMaxMeshVertices = std::numeric_limits<std::int32_t>::max();

  DeformableImage();

  // The settings as a screen stores them; applied before any hook, without dirty marks. A screen made
  // before the sprite's key was renamed stores it under m_Frame; m_Sprite wins when both are given.
  // A negative division count is stored as 0, as by the properties.
  struct StoredValues {
    std::int32_t m_xDivisions = 10;
    std::int32_t m_yDivisions = 10;
    std::optional<quillora::Ref<quillora::Sprite>> m_Sprite;
    std::optional<quillora::Ref<quillora::Sprite>> m_Frame;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
  };
  void LoadStoredValues(const StoredValues& values);

  // --- Settings --------------------------------------------------------------------------------------
  // The counts take effect at the next build (every frame); setting them marks nothing dirty. A count is
  // stored as given, except that a negative one, which cannot size a grid, is stored as 0.
  std::int32_t xDivisions() const { return m_xDivisions; }
  void xDivisions(std::int32_t value);
  std::int32_t yDivisions() const { return m_yDivisions; }
  void yDivisions(std::int32_t value);
  quillora::Vector2D GridSize() const;

  // Assigning another sprite marks everything dirty; the same one again changes nothing.
  const quillora::Ref<quillora::Sprite>& sprite() const { return m_Sprite; }
  void sprite(quillora::Ref<quillora::Sprite> value);
  // Reads the sprite that is drawn: the override while it is alive, else sprite().
  quillora::Ref<quillora::Sprite> overrideSprite() const { return activeSprite(); }
  void overrideSprite(quillora::Ref<quillora::Sprite> value);

  bool preserveAspect() const { return m_PreserveAspect; }
  void preserveAspect(bool value);
  // Kept and reported only; the grid is always filled.
  bool fillCenter() const { return m_FillCenter; }
  void fillCenter(bool value);
  // Minimum sprite alpha for a pointer hit; 1 or more turns the test off.
  float eventAlphaThreshold() const { return m_EventAlphaThreshold; }
  void eventAlphaThreshold(float value) { m_EventAlphaThreshold = value; }

  // The drawn sprite's texture, or the shared white texture.
  std::shared_ptr<quillora::ImageTexture> mainTexture() const override;
  // sprite()'s pixels per unit (100 without it) over the canvas's reference (100 without a canvas). Reads
  // sprite() even while an override is drawn.
  float pixelsPerUnit() const;
  bool hasBorder() const;

  // The grid of the last build, for tests and diagnostics: null before the first build. A caller that
  // keeps these arrays keeps them as they are; the next build then fills new ones.
  std::shared_ptr<const GridArray> gridVertices() const { return GridVertices; }
  std::shared_ptr<const GridArray> gridUVs() const { return GridUVs; }
  quillora::Vector2D imageSize() const { return ImageSize; }

  // --- Change-setters ----------------------------------------------------------------------------------
  // Store newValue and answer true unless it equals currentValue.
  template <class T>
  requires std::equality_comparable<T>
  static bool SetEquatableStruct(T& currentValue, T newValue) {
    if (currentValue == newValue) return false;
    currentValue = std::move(newValue);
    return true;
  }
  // A channel that is not a number never equals itself, so it always counts as a change.
  static bool SetColor(quillora::RgbaColour& currentValue, quillora::RgbaColour newValue);

  // --- UI toolkit --------------------------------------------------------------------------------------
  void Rebuild(quillora::UiRebuildStage update) override;
  // Sizes the rectangle to the drawn sprite at its density: both anchors at the minimum anchor, then
  // marks everything dirty. Does nothing without a sprite.
  void SetNativeSize() override;

  // Layout element: no work of its own; the preferred size is the drawn sprite's at its density.
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  float minWidth() const override { return 0.0f; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1.0f; }
  float minHeight() const override { return 0.0f; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1.0f; }
  std::int32_t layoutPriority() const override { return 0; }

  // Pointer-hit filter: lets pointer events through where the drawn sprite's alpha is below
  // eventAlphaThreshold. An unreadable sprite texture is logged and counts as a hit.
  virtual bool IsRaycastLocationValid(quillora::Vector2D screenPoint,
                                      const quillora::Camera* eventCamera) const;
  bool AcceptsPointerAt(quillora::Vector2D screenPoint, const quillora::Camera* eventCamera) const final {
    return IsRaycastLocationValid(screenPoint, eventCamera);
  }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  // The immediate geometry update, every frame.
  void OnFrame() override;
  void OnPopulateMesh(quillora::MeshBuilder& vh) override;

  // Adds one vertex per grid point, then two triangles per cell of the current divisions.
  void SetMesh(quillora::MeshBuilder& vh, const GridArray& vertices, const GridArray& uvs,
               quillora::RgbaColour color);

 private:
  template <class T>
  static bool SetClass(quillora::Ref<T>& currentValue, const quillora::Ref<T>& newValue) {
    // Absent and destroyed are alike; a live reference is only unchanged by the very same object.
    if (currentValue.get() == newValue.get()) return false;
    currentValue = newValue;
    return true;
  }
  template <class T>
  static bool SetStruct(T& currentValue, T newValue) {
    if (currentValue == newValue) return false;
    currentValue = newValue;
    return true;
  }

  quillora::Ref<quillora::Sprite> activeSprite() const;
  // Refuses divisions whose mesh would pass kMaxMeshVertices: one error line for each new refused pair
  // of counts, and the previous grid is kept.
  void RebuildGeometry();
  // (left, bottom, right, top) of the area the grid covers.
  quillora::Vector4D GetDrawingDimensions(bool shouldPreserveAspect,
                                          const quillora::Ref<quillora::Sprite>& layerSprite) const;
  // A point measured from the rectangle's bottom-left corner, in the drawn sprite's pixels.
  quillora::Vector2D MapCoordinate(quillora::Vector2D local, quillora::Rectangle2D rect) const;

  std::int32_t m_xDivisions = 10;
  std::int32_t m_yDivisions = 10;
  // Shared so that a holder of the previous build's arrays keeps them intact; refilled in place only
  // while the image is their sole owner.
  std::shared_ptr<GridArray> GridVertices;
  std::shared_ptr<GridArray> GridUVs;
  quillora::Vector2D ImageSize{};
  // The divisions the kept grid arrays were built with: the fields' values unless a build was refused.
  std::int32_t builtXDivisions_ = 0;
  std::int32_t builtYDivisions_ = 0;
  // The last refused pair, so that a refusal is logged once rather than every frame.
  std::optional<std::pair<std::int32_t, std::int32_t>> refusedDivisions_;
  quillora::Ref<quillora::Sprite> m_Sprite;
  quillora::Ref<quillora::Sprite> m_OverrideSprite;
  bool m_PreserveAspect = false;
  bool m_FillCenter = true;
  float m_EventAlphaThreshold = 1.0f;
};
