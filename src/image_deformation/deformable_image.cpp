#include "image_deformation/deformable_image.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "platform/canvas.h"
#include "platform/log.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"
#include "shared/mesh_vertex.h"

using quillora::Canvas;
using quillora::ImageTexture;
using quillora::MeshBuilder;
using quillora::MeshVertex;
using quillora::Rectangle2D;
using quillora::RectLayout;
using quillora::Ref;
using quillora::RgbaColour;
using quillora::RgbaColour32;
using quillora::Sprite;
using quillora::TextureErrorKind;
using quillora::Vector2D;
using quillora::Vector4D;

// Divisions by a zero extent below rely on IEEE infinities, never on undefined behaviour.
static_assert(std::numeric_limits<float>::is_iec559);

namespace {

constexpr float kNoSpriteFactor = 100.0f;

std::int32_t NonNegative(std::int32_t value) {
  return std::max(value, std::int32_t{0});
}

// Whether a grid's mesh stays within `limit` vertices both as its points in the builder and as six
// stream vertices per cell once a deformer has rewritten it. The cell count is compared against the
// limit over six, since six times it can pass 64 bits.
bool MeshFits(std::int32_t columns, std::int32_t rows, std::int64_t limit) {
  const std::int64_t points = (std::int64_t{columns} + 1) * (std::int64_t{rows} + 1);
  const std::int64_t cells = std::int64_t{columns} * std::int64_t{rows};
  return points <= limit && cells <= limit / 6;
}

// Nearest integer, halves to the even neighbour, whatever the floating-point rounding mode. Sprite sizes
// are finite and bounded by the texture's side, so the result fits.
std::int32_t RoundHalfEven(float value) {
  const float lower = std::floor(value);
  const float fraction = value - lower;
  auto result = static_cast<std::int32_t>(lower);
  if (fraction > 0.5f || (fraction == 0.5f && result % 2 != 0)) ++result;
  return result;
}

// A texture coordinate of a grid point. Over an area of no extent the points coincide, and the
// coordinates are spread by their index instead of dividing 0 by 0.
float GridUv(float offset, float extent, std::int32_t index, std::int32_t divisions) {
  if (extent != 0.0f) return offset / extent;
  return divisions > 0 ? static_cast<float>(index) / static_cast<float>(divisions) : 0.0f;
}

// A position across the sprite's part of the texture, 0 to 1. An axis without extent has only its
// start to sample; a point that cannot be placed is taken at the start too.
float Normalised(float pixels, float extent) {
  if (extent == 0.0f) return 0.0f;
  const float n = pixels / extent;
  if (std::isnan(n)) return 0.0f;
  return std::clamp(n, 0.0f, 1.0f);
}

Vector2D PivotOf(const RectLayout* layout) {
  return layout != nullptr ? layout->pivot() : Vector2D{0.5f, 0.5f};
}

// Refills `array` for this build when the image is its only owner; otherwise leaves it to whoever kept
// it and starts a new one.
DeformableImage::GridArray& FreshArray(std::shared_ptr<DeformableImage::GridArray>& array,
                                       std::size_t count) {
  if (!array || array.use_count() != 1) array = std::make_shared<DeformableImage::GridArray>();
  array->resize(count);
  return *array;
}

}  // namespace

DeformableImage::DeformableImage() {
  SetUseLegacyMeshGeneration(false);
}

void DeformableImage::LoadStoredValues(const StoredValues& values) {
  m_xDivisions = NonNegative(values.m_xDivisions);
  m_yDivisions = NonNegative(values.m_yDivisions);
  if (values.m_Sprite) {
    m_Sprite = *values.m_Sprite;
  } else if (values.m_Frame) {
    m_Sprite = *values.m_Frame;
  }
  m_PreserveAspect = values.m_PreserveAspect;
  m_FillCenter = values.m_FillCenter;
}

// --- Settings ----------------------------------------------------------------------------------------

void DeformableImage::xDivisions(std::int32_t value) {
  m_xDivisions = NonNegative(value);
}

void DeformableImage::yDivisions(std::int32_t value) {
  m_yDivisions = NonNegative(value);
}

Vector2D DeformableImage::GridSize() const {
  return {static_cast<float>(m_xDivisions), static_cast<float>(m_yDivisions)};
}

void DeformableImage::sprite(Ref<Sprite> value) {
  if (SetClass(m_Sprite, value)) SetAllDirty();
}

void DeformableImage::overrideSprite(Ref<Sprite> value) {
  if (SetClass(m_OverrideSprite, value)) SetAllDirty();
}

void DeformableImage::preserveAspect(bool value) {
  if (SetStruct(m_PreserveAspect, value)) SetVerticesDirty();
}

void DeformableImage::fillCenter(bool value) {
  if (SetStruct(m_FillCenter, value)) SetVerticesDirty();
}

Ref<Sprite> DeformableImage::activeSprite() const {
  return IsAlive(m_OverrideSprite) ? m_OverrideSprite : m_Sprite;
}

std::shared_ptr<ImageTexture> DeformableImage::mainTexture() const {
  const Sprite* active = activeSprite().get();
  return active != nullptr ? active->texture() : whiteTexture();
}

float DeformableImage::pixelsPerUnit() const {
  const Sprite* own = m_Sprite.get();
  const float spriteFactor = own != nullptr ? own->pixelsPerUnit() : kNoSpriteFactor;
  const Canvas* c = canvas();
  const float canvasFactor = c != nullptr ? c->referencePixelsPerUnit() : kNoSpriteFactor;
  return spriteFactor / canvasFactor;
}

bool DeformableImage::hasBorder() const {
  const Sprite* active = activeSprite().get();
  if (active == nullptr) return false;
  const Vector4D b = active->border();
  return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w > 0.0f;
}

bool DeformableImage::SetColor(RgbaColour& currentValue, RgbaColour newValue) {
  if (currentValue.r == newValue.r && currentValue.g == newValue.g && currentValue.b == newValue.b &&
      currentValue.a == newValue.a) {
    return false;
  }
  currentValue = newValue;
  return true;
}

// --- Lifecycle and mesh ------------------------------------------------------------------------------

void DeformableImage::OnCreate() {
  UiGraphic::OnCreate();
  RebuildGeometry();
}

void DeformableImage::OnEnable() {
  UiGraphic::OnEnable();
  RebuildGeometry();
}

void DeformableImage::OnFrame() {
  UpdateGeometry();
}

void DeformableImage::Rebuild(quillora::UiRebuildStage update) {
  UiGraphic::Rebuild(update);
}

Vector4D DeformableImage::GetDrawingDimensions(bool shouldPreserveAspect,
                                               const Ref<Sprite>& layerSprite) const {
  const Ref<Sprite> chosen = IsAlive(layerSprite) ? layerSprite : activeSprite();
  const Sprite* s = chosen.get();

  Vector4D padding{};
  float sw = 0.0f;
  float sh = 0.0f;
  if (s != nullptr) {
    padding = s->padding();
    sw = s->rect().width;
    sh = s->rect().height;
  }
  Rectangle2D r = pixelAdjustedRect();
  const auto roundedWidth = static_cast<float>(RoundHalfEven(sw));
  const auto roundedHeight = static_cast<float>(RoundHalfEven(sh));

  if (shouldPreserveAspect && sw * sw + sh * sh > 0.0f) {
    const float spriteRatio = sw / sh;
    const float rectRatio = r.width / r.height;
    const Vector2D pivot = PivotOf(rectLayout());
    if (spriteRatio > rectRatio) {
      const float height = r.width * (1.0f / spriteRatio);
      r.y += (r.height - height) * pivot.y;
      r.height = height;
    } else {
      float width = spriteRatio * r.height;
      // A sprite of no height in a rectangle of no height: nothing to fit, and no NaN to draw.
      if (std::isnan(width)) width = 0.0f;
      r.x += (r.width - width) * pivot.x;
      r.width = width;
    }
  }

  // A sprite that rounds to no size has no padding to trim: without the guard, 0 / 0 would put NaN into
  // every vertex.
  const float left = roundedWidth != 0.0f ? padding.x / roundedWidth : 0.0f;
  const float bottom = roundedHeight != 0.0f ? padding.y / roundedHeight : 0.0f;
  const float right = roundedWidth != 0.0f ? (roundedWidth - padding.z) / roundedWidth : 1.0f;
  const float top = roundedHeight != 0.0f ? (roundedHeight - padding.w) / roundedHeight : 1.0f;
  return {r.x + r.width * left, r.y + r.height * bottom, r.x + r.width * right, r.y + r.height * top};
}

void DeformableImage::RebuildGeometry() {
  const std::int32_t columns = m_xDivisions;
  const std::int32_t rows = m_yDivisions;
  const std::pair<std::int32_t, std::int32_t> divisions{columns, rows};
  if (!MeshFits(columns, rows, kMaxMeshVertices)) {
    if (refusedDivisions_ != divisions) {
      quillora::LogError("DeformableImage: a grid of " + std::to_string(columns) + " x " +
                             std::to_string(rows) + " cells needs more than the " +
                             std::to_string(kMaxMeshVertices) +
                             " mesh vertices that 32-bit mesh indices can address; the previous grid is "
                             "kept.",
                         attached() ? &sceneObject() : nullptr);
    }
    refusedDivisions_ = divisions;
    return;
  }
  // Within the limit above the point count fits 32 bits.
  const auto count = static_cast<std::size_t>((std::int64_t{columns} + 1) * (std::int64_t{rows} + 1));
  GridArray& vertices = FreshArray(GridVertices, count);
  GridArray& uvs = FreshArray(GridUVs, count);
  builtXDivisions_ = columns;
  builtYDivisions_ = rows;
  refusedDivisions_.reset();

  const Vector4D d = GetDrawingDimensions(m_PreserveAspect, nullptr);
  const float left = d.x;
  const float bottom = d.y;
  ImageSize = {d.z - d.x, d.w - d.y};
  const float width = ImageSize.x;
  const float height = ImageSize.y;
  // With no cells on an axis its one line of points sits at the start instead of at 0 * infinity.
  const float cellWidth = columns > 0 ? width / static_cast<float>(columns) : 0.0f;
  const float cellHeight = rows > 0 ? height / static_cast<float>(rows) : 0.0f;

  for (std::int32_t i = 0; i <= rows; ++i) {
    const float y = cellHeight * static_cast<float>(i);
    const float v = GridUv(y, height, i, rows);
    for (std::int32_t k = 0; k <= columns; ++k) {
      const float x = cellWidth * static_cast<float>(k);
      const auto index = static_cast<std::size_t>(i * (columns + 1) + k);
      vertices[index] = {left + x, bottom + y};
      uvs[index] = {GridUv(x, width, k, columns), v};
    }
  }
}

void DeformableImage::OnPopulateMesh(MeshBuilder& vh) {
  if (!IsAlive(activeSprite())) {
    UiGraphic::OnPopulateMesh(vh);
    return;
  }
  vh.Clear();
  RebuildGeometry();
  // A refused first build leaves no grid to draw.
  if (!GridVertices || !GridUVs) return;
  const RgbaColour color = colour();
  SetMesh(vh, *GridVertices, *GridUVs, color);
}

void DeformableImage::SetMesh(MeshBuilder& vh, const GridArray& vertices, const GridArray& uvs,
                              RgbaColour color) {
  const RgbaColour32 colour32(color);
  const std::size_t points = std::min(vertices.size(), uvs.size());
  for (std::size_t n = 0; n < points; ++n) {
    MeshVertex vertex;
    vertex.position = {vertices[n].x, vertices[n].y, 0.0f};
    vertex.colour = colour32;
    vertex.uv0 = {uvs[n].x, uvs[n].y, 0.0f, 0.0f};
    vh.AddVertex(vertex);
  }

  // The counts the grid was built from: the settings', unless their build was refused and the previous
  // grid is drawn. The builder refuses any triangle that would reach past the vertices a caller passed.
  const auto columns = static_cast<std::uint32_t>(builtXDivisions_);
  const auto rows = static_cast<std::uint32_t>(builtYDivisions_);
  for (std::uint32_t j = 0; j < rows; ++j) {
    for (std::uint32_t k = 0; k < columns; ++k) {
      const std::uint32_t idx = j * (columns + 1) + k;
      vh.AddTriangle(idx, idx + 1, idx + columns + 1);
      vh.AddTriangle(idx + 1, idx + columns + 1, idx + columns + 2);
    }
  }
}

// --- Sizing and layout -------------------------------------------------------------------------------

void DeformableImage::SetNativeSize() {
  const Sprite* active = activeSprite().get();
  if (active == nullptr) return;
  const float ppu = pixelsPerUnit();
  const float w = active->rect().width / ppu;
  const float h = active->rect().height / ppu;
  if (RectLayout* layout = rectLayout()) {
    layout->SetAnchorMax(layout->anchorMin());
    layout->SetSizeRelativeToAnchors({w, h});
  }
  SetAllDirty();
}

float DeformableImage::preferredWidth() const {
  const Sprite* active = activeSprite().get();
  return active != nullptr ? active->rect().width / pixelsPerUnit() : 0.0f;
}

float DeformableImage::preferredHeight() const {
  const Sprite* active = activeSprite().get();
  return active != nullptr ? active->rect().height / pixelsPerUnit() : 0.0f;
}

// --- Pointer hit test --------------------------------------------------------------------------------

Vector2D DeformableImage::MapCoordinate(Vector2D local, Rectangle2D rect) const {
  const Sprite* active = activeSprite().get();
  if (active == nullptr) return {};
  const Rectangle2D spriteRect = active->rect();
  // A rectangle without extent on an axis maps its points to the sprite's start on that axis.
  const float x = rect.width != 0.0f ? (local.x * spriteRect.width) / rect.width : 0.0f;
  const float y = rect.height != 0.0f ? (local.y * spriteRect.height) / rect.height : 0.0f;
  return {x, y};
}

bool DeformableImage::IsRaycastLocationValid(Vector2D screenPoint,
                                             const quillora::Camera* eventCamera) const {
  if (m_EventAlphaThreshold >= 1.0f) return true;
  const Sprite* active = activeSprite().get();
  if (active == nullptr) return true;

  // A point the conversion cannot reach is tested at the pivot, (0, 0).
  Vector2D local{};
  const RectLayout* layout = rectLayout();
  if (layout != nullptr) static_cast<void>(layout->ScreenPointToLocal(screenPoint, eventCamera, local));

  const Rectangle2D r = pixelAdjustedRect();
  const Vector2D pivot = PivotOf(layout);
  local.x += r.width * pivot.x;
  local.y += r.height * pivot.y;

  const Vector2D mapped = MapCoordinate(local, r);
  const Rectangle2D t = active->textureRect();
  const float nx = Normalised(mapped.x, t.width);
  const float ny = Normalised(mapped.y, t.height);

  const ImageTexture& texture = *active->texture();
  const float u = (t.x + ((t.x + t.width) - t.x) * nx) / static_cast<float>(texture.width());
  const float v = (t.y + ((t.y + t.height) - t.y) * ny) / static_cast<float>(texture.height());

  const auto sample = texture.SampleBilinear(u, v);
  if (sample.ok()) return sample->a >= m_EventAlphaThreshold;
  if (sample.failedBecause(TextureErrorKind::NotReadable)) {
    std::string line =
        "Using clickAlphaThreshold lower than 1 on Image whose sprite texture cannot be read. ";
    line += sample.error().message;
    line += " Also make sure to disable sprite packing for this sprite.";
    quillora::LogError(line, attached() ? &sceneObject() : nullptr);
    return true;
  }
  // No other failure can be handed on through a yes-or-no answer: a point we could not test is no hit.
  return false;
}
