#include "engine/render/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

#include "engine/media/image_texture.h"
#include "engine/text/font.h"
#include "platform/image_texture.h"

namespace quillora {
namespace {

// The layout widens a synthesised bold box by this part of the em; the outline is emboldened to match.
constexpr double kBoldStrength = 1.0 / 24.0;
// Below this em on the screen a glyph is too small to draw.
constexpr float kMinScreenEm = 0.25f;
// Screen pixels of field kept around the outline for its anti-aliased edge.
constexpr float kEdgePixels = 2.0f;
// The spreads we render with; a larger spread costs more to render.
constexpr std::int32_t kSpreads[] = {4, 8, 16, GlyphCache::kMaxSpread};
constexpr std::int32_t kMinFieldSize = 4;
// The longest side of a glyph box in a field, in texels.
constexpr double kMaxFieldSide = 512.0;

std::size_t Mix(std::size_t seed, std::uint64_t value) {
  std::uint64_t z = value + 0x9E3779B97F4A7C15ull + (static_cast<std::uint64_t>(seed) << 6) + (seed >> 2);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::size_t>(z ^ (z >> 31));
}

}  // namespace

std::size_t GlyphCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = Mix(0, k.fontId);
  h = Mix(h, reinterpret_cast<std::uintptr_t>(k.face));
  h = Mix(h, k.glyph);
  h = Mix(h, static_cast<std::uint32_t>(k.texelsPerEm));
  h = Mix(h, static_cast<std::uint32_t>(k.spread));
  return Mix(h, k.bold ? 1u : 0u);
}

const GlyphRaster* GlyphCache::Find(const Font& font, FontFace& face, std::uint32_t glyph, float screenEm,
                                    bool syntheticBold, float reachEm) {
  if (!(screenEm >= kMinScreenEm)) return nullptr;  // also not-a-number
  const float reach = std::isfinite(reachEm) ? std::clamp(reachEm, 0.0f, 4.0f) : 0.0f;
  std::int32_t size = 0;
  std::int32_t spread = 0;
  if (!face.colourBitmaps()) {
    float texels = kFieldSizes[std::size(kFieldSizes) - 1];
    for (const float step : kFieldSizes) {
      if (step >= screenEm) {
        texels = step;
        break;
      }
    }
    // Texels per screen pixel, at least one: a field shown larger than it is needs no more edge.
    const auto edge = [&](float t) { return kEdgePixels * std::max(1.0f, t / screenEm); };
    if (reach * texels + edge(texels) > kMaxSpread) {
      texels = std::max(static_cast<float>(kMinFieldSize),
                        std::floor(kMaxSpread / (reach + kEdgePixels / std::min(screenEm, texels))));
    }
    size = static_cast<std::int32_t>(texels);
    const float need = reach * texels + edge(texels);
    spread = kMaxSpread;
    for (const std::int32_t s : kSpreads) {
      if (static_cast<float>(s) >= need) {
        spread = s;
        break;
      }
    }
  }
  const Key key{font.id(), &face, glyph, size, spread, syntheticBold};
  if (const auto found = entries_.find(key); found != entries_.end()) {
    return found->second.drawable ? &found->second.raster : nullptr;
  }
  Entry entry;
  ++renderCount_;
  entry.drawable = face.colourBitmaps() ? RenderColour(face, glyph, entry.raster)
                                        : RenderField(face, glyph, size, spread, syntheticBold, entry.raster);
  bytes_ += sizeof(Entry) + entry.raster.field.coverage.size() + entry.raster.field.tileMaxima.size();
  if (entry.raster.colour != nullptr) {
    bytes_ += static_cast<std::size_t>(entry.raster.colour->width()) *
              static_cast<std::size_t>(entry.raster.colour->height()) * sizeof(RgbaColour32);
  }
  const auto placed = entries_.emplace(key, std::move(entry)).first;
  return placed->second.drawable ? &placed->second.raster : nullptr;
}

bool GlyphCache::RenderField(FontFace& face, std::uint32_t glyph, std::int32_t texelsPerEm,
                             std::int32_t spread, bool bold, GlyphRaster& out) {
  FT_Face ft = face.freeTypeFace();
  if (ft == nullptr || face.unitsPerEm() <= 0) return false;
  const GlyphMetrics& m = face.Metrics(glyph);
  if (m.width <= 0 || m.height <= 0) return false;

  // The box exactly as the layout builds the quad, at this em; a glyph box many ems large (a hostile or
  // odd font) gets a field of fewer texels to the em instead of a huge one.
  double size = texelsPerEm;
  const auto boxAt = [&](double em, double& w, double& h) {
    const double grow = bold ? em * kBoldStrength : 0.0;
    w = m.width * (em / face.unitsPerEm()) + grow;
    h = m.height * (em / face.unitsPerEm()) + grow;
  };
  double w = 0.0;
  double h = 0.0;
  boxAt(size, w, h);
  if (const double longest = std::max(w, h); longest > kMaxFieldSide) {
    size *= kMaxFieldSide / longest;
    boxAt(size, w, h);
  }
  if (!(w >= 0.25 && h >= 0.25)) return false;
  const double scale = size / face.unitsPerEm();
  const double grow = bold ? size * kBoldStrength : 0.0;
  const double x0 = m.bearingX * scale;
  const double y0 = (m.bearingY - m.height) * scale;

  // Unscaled and unhinted, as the layout measured it; scaled here in 26.6 pixels.
  if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = ft->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points <= 0) return false;
  FT_Outline& outline = slot->outline;
  const auto fixedScale = static_cast<FT_Fixed>(std::llround(scale * 64.0 * 65536.0));
  FT_Matrix matrix{fixedScale, 0, 0, fixedScale};
  FT_Outline_Transform(&outline, &matrix);
  if (bold) {
    // Keeps the left and bottom edges and grows the right and top ones, as the layout's box does.
    const auto strength = static_cast<FT_Pos>(std::llround(grow * 64.0));
    FT_Outline_EmboldenXY(&outline, strength, strength);
  }
  // The field is made from the coverage raster: many times faster than from the curves, and as close to
  // the outline at these sizes.
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  const auto width = static_cast<std::int32_t>(bitmap.width);
  const auto rows = static_cast<std::int32_t>(bitmap.rows);
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || width <= 0 || rows <= 0 || bitmap.buffer == nullptr ||
      std::abs(bitmap.pitch) < width) {
    return false;
  }
  // Bottom row first, as our bitmaps are; FreeType's top row comes first in memory when its pitch is
  // positive, its bottom row when negative.
  const ByteGridView raster{
      bitmap.pitch > 0 ? bitmap.buffer + static_cast<std::ptrdiff_t>(rows - 1) * bitmap.pitch : bitmap.buffer,
      width, rows, -static_cast<std::ptrdiff_t>(bitmap.pitch)};
  fieldMaker_.Make(raster, spread, out.field.coverage);
  out.field.width = DistanceFieldMaker::FieldSide(width, spread);
  out.field.height = DistanceFieldMaker::FieldSide(rows, spread);
  out.field.IndexTiles();
  out.texelsPerEm = static_cast<float>(size);
  out.spread = static_cast<float>(spread);
  // The field reaches `spread` texels past the raster on every side.
  const double left = static_cast<double>(slot->bitmap_left) - spread;
  const double bottom = static_cast<double>(slot->bitmap_top) - rows - spread;
  const double fieldWidth = out.field.width;
  const double fieldHeight = out.field.height;
  out.boxMin = {static_cast<float>((x0 - left) / fieldWidth),
                static_cast<float>((y0 - bottom) / fieldHeight)};
  out.boxMax = {static_cast<float>((x0 + w - left) / fieldWidth),
                static_cast<float>((y0 + h - bottom) / fieldHeight)};
  return true;
}

bool GlyphCache::RenderColour(FontFace& face, std::uint32_t glyph, GlyphRaster& out) {
  FT_Face ft = face.freeTypeFace();
  if (ft == nullptr) return false;
  const GlyphMetrics& m = face.Metrics(glyph);
  if (m.width <= 0 || m.height <= 0) return false;
  // Metrics selected the face's strike; the picture is drawn at it and scaled by the quad.
  if (FT_Load_Glyph(ft, glyph, FT_LOAD_COLOR) != 0) return false;
  FT_GlyphSlot slot = ft->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0) return false;
  if (bitmap.width > static_cast<unsigned>(ImageTexture::kMaxSide) ||
      bitmap.rows > static_cast<unsigned>(ImageTexture::kMaxSide)) {
    return false;
  }
  const auto width = static_cast<std::int32_t>(bitmap.width);
  const auto height = static_cast<std::int32_t>(bitmap.rows);
  std::vector<RgbaColour32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::int32_t row = 0; row < height; ++row) {
    const unsigned char* from = bitmap.buffer + static_cast<std::ptrdiff_t>(height - 1 - row) * bitmap.pitch;
    for (std::int32_t x = 0; x < width; ++x) {
      // FreeType's colour bitmaps are premultiplied BGRA; textures hold straight alpha.
      const unsigned char* p = from + 4 * x;
      const unsigned alpha = p[3];
      const auto straight = [alpha](unsigned char c) {
        return alpha == 0 ? std::uint8_t{0}
                          : static_cast<std::uint8_t>(std::min(255u, (c * 255u + alpha / 2) / alpha));
      };
      pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          {straight(p[2]), straight(p[1]), straight(p[0]), static_cast<std::uint8_t>(alpha)};
    }
  }
  out.colour = std::make_shared<ImageTexture>(width, height, "Colour glyph");
  out.colour->SetPixels32(pixels);
  out.colour->SetWrapMode(TextureWrapMode::Clamp);
  out.boxMin = {0.0f, 0.0f};
  out.boxMax = {1.0f, 1.0f};
  return true;
}

void GlyphCache::Trim() {
  if (bytes_ > byteBudget_) Clear();
}

void GlyphCache::Clear() {
  entries_.clear();
  bytes_ = 0;
}

}  // namespace quillora
