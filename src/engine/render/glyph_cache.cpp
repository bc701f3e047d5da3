#include "engine/render/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/text/font.h"

namespace quillora {
namespace {

// Beyond this em the raster only grows in memory, not in detail anyone sees.
constexpr float kMaxEmPixels = 8192.0f;
// The layout widens a synthesised bold box by this part of the em; the outline is emboldened to match.
constexpr double kBoldStrength = 1.0 / 24.0;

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
  h = Mix(h, static_cast<std::uint32_t>(k.quarterPixels));
  return Mix(h, k.bold ? 1u : 0u);
}

const GlyphRaster* GlyphCache::Find(const Font& font, FontFace& face, std::uint32_t glyph, float pixelSize,
                                    bool syntheticBold) {
  if (!(pixelSize > 0.0f)) return nullptr;
  const auto quarters = static_cast<std::int32_t>(std::lround(std::min(pixelSize, kMaxEmPixels) * 4.0f));
  if (quarters <= 0) return nullptr;
  const Key key{font.id(), &face, glyph, quarters, syntheticBold};
  if (const auto found = entries_.find(key); found != entries_.end()) {
    return found->second.drawable ? &found->second.raster : nullptr;
  }
  Entry entry;
  ++renderCount_;
  entry.drawable = Render(face, glyph, static_cast<float>(quarters) * 0.25f, syntheticBold, entry.raster);
  bytes_ += sizeof(Entry) + entry.raster.bitmap.coverage.size();
  const auto placed = entries_.emplace(key, std::move(entry)).first;
  return placed->second.drawable ? &placed->second.raster : nullptr;
}

bool GlyphCache::Render(FontFace& face, std::uint32_t glyph, float pixelSize, bool bold, GlyphRaster& out) {
  FT_Face ft = face.freeTypeFace();
  if (ft == nullptr || face.unitsPerEm() <= 0) return false;
  const GlyphMetrics& m = face.Metrics(glyph);
  if (m.width <= 0 || m.height <= 0) return false;

  // The box exactly as the layout builds the quad, at this em.
  double size = pixelSize;
  const auto boxAt = [&](double em, double& w, double& h) {
    const double scale = em / face.unitsPerEm();
    const double grow = bold ? em * kBoldStrength : 0.0;
    w = m.width * scale + grow;
    h = m.height * scale + grow;
  };
  double w = 0.0;
  double h = 0.0;
  boxAt(size, w, h);
  if (const double longest = std::max(w, h); longest > kMaxBoxSide) {
    size *= kMaxBoxSide / longest;
    boxAt(size, w, h);
  }
  if (!(w >= 0.25 && h >= 0.25)) return false;
  const double scale = size / face.unitsPerEm();
  const double grow = bold ? size * kBoldStrength : 0.0;
  const double x0 = m.bearingX * scale;
  const double y0 = (m.bearingY - m.height) * scale;
  const auto width = static_cast<std::int32_t>(std::ceil(w)) + 2 * kMargin;
  const auto height = static_cast<std::int32_t>(std::ceil(h)) + 2 * kMargin;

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
  const auto tx = static_cast<FT_Pos>(std::llround((kMargin - x0) * 64.0));
  const auto ty = static_cast<FT_Pos>(std::llround((kMargin - y0) * 64.0));
  FT_Outline_Translate(&outline, tx, ty);

  // FreeType fills the top row first; ours is bottom-first.
  std::vector<std::uint8_t> topDown(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  FT_Bitmap target{};
  target.rows = static_cast<unsigned>(height);
  target.width = static_cast<unsigned>(width);
  target.pitch = width;
  target.buffer = topDown.data();
  target.num_grays = 256;
  target.pixel_mode = FT_PIXEL_MODE_GRAY;
  if (FT_Outline_Get_Bitmap(slot->library, &outline, &target) != 0) return false;

  out.bitmap.width = width;
  out.bitmap.height = height;
  out.bitmap.coverage.resize(topDown.size());
  const auto rowBytes = static_cast<std::size_t>(width);
  for (std::int32_t row = 0; row < height; ++row) {
    std::copy_n(topDown.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes,
                out.bitmap.coverage.data() + static_cast<std::size_t>(row) * rowBytes);
  }
  const double left = x0 + static_cast<double>(tx) / 64.0;
  const double bottom = y0 + static_cast<double>(ty) / 64.0;
  out.boxMin = {static_cast<float>(left / width), static_cast<float>(bottom / height)};
  out.boxMax = {static_cast<float>((left + w) / width), static_cast<float>((bottom + h) / height)};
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
