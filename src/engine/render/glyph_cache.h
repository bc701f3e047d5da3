#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "engine/render/rasteriser.h"
#include "shared/vector.h"

namespace quillora {

class Font;
class FontFace;

// A glyph's coverage as the renderer maps it onto the glyph's quad: the outline rendered by FreeType with
// its glyph box (the box the layout gives the quad) inside the bitmap at `boxMin` to `boxMax`, in the
// bitmap's normalised coordinates, with a margin of empty pixels around it for bilinear sampling. The quad's
// corner coordinates 0 and 1 map to `boxMin` and `boxMax`.
struct GlyphRaster {
  CoverageBitmap bitmap;
  Vector2D boxMin;
  Vector2D boxMax;
};

// The coverage rasters of the glyphs one renderer has drawn, per face, glyph, pixel size and synthetic
// bold. Main thread only. Rasters stay valid until Trim() or the cache's end.
class GlyphCache {
 public:
  // Empty pixels around the glyph box on every side.
  static constexpr std::int32_t kMargin = 2;
  // The longest side of a glyph box in pixels; a larger em is rendered smaller and magnified.
  static constexpr std::int32_t kMaxBoxSide = 2048;

  // Over this many bytes of rasters, Trim() starts afresh.
  explicit GlyphCache(std::size_t byteBudget = std::size_t{64} << 20) : byteBudget_(byteBudget) {}

  // The raster of `glyph` of `face` (one of `font`'s faces) with an em of `pixelSize` pixels (quantised
  // to a quarter pixel), emboldened when `syntheticBold` as the layout widens the box for it. Null when the
  // glyph draws nothing: an empty box, a glyph FreeType cannot load, or no outline; that answer is kept too.
  const GlyphRaster* Find(const Font& font, FontFace& face, std::uint32_t glyph, float pixelSize,
                          bool syntheticBold);

  // Drops every raster when they take more than the budget. Call it between draws.
  void Trim();
  void Clear();

  std::size_t rasterCount() const { return entries_.size(); }
  std::size_t bytes() const { return bytes_; }
  // Rasters rendered so far (cache misses); for tests and diagnostics.
  std::uint64_t renderCount() const { return renderCount_; }

 private:
  struct Key {
    std::uint64_t fontId;
    const FontFace* face;
    std::uint32_t glyph;
    std::int32_t quarterPixels;
    bool bold;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    bool drawable = false;
    GlyphRaster raster;
  };

  bool Render(FontFace& face, std::uint32_t glyph, float pixelSize, bool bold, GlyphRaster& out);

  std::size_t byteBudget_;
  std::size_t bytes_ = 0;
  std::uint64_t renderCount_ = 0;
  std::unordered_map<Key, Entry, KeyHash> entries_;
};

}  // namespace quillora
