#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillora {

// A grid of bytes to read: row r starts at `first + r * stride`, so a negative stride walks a buffer from
// its last row up.
struct ByteGridView {
  const std::uint8_t* first = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::ptrdiff_t stride = 0;
};

// Makes the signed distance field of an anti-aliased coverage raster (0 outside, 255 inside), as glyphs
// are drawn from (see GlyphRaster): a byte per texel, 128 on the outline, larger inside, one unit of the
// byte being `spread / 128` texels of distance, saturating `spread` texels from the outline. The field is
// the raster grown by `spread` texels on every side, its rows in the raster's order.
//
// Edge texels (partly covered, or covered beside an uncovered one) place the outline within themselves
// from their coverage and its gradient; every texel then takes the nearest of those points, found by
// passing nearest points on between neighbours in two sweeps over the grid. A maker keeps its working
// memory for the next field.
class DistanceFieldMaker {
 public:
  static constexpr std::int32_t kMaxSpread = 1024;

  // The field's width or height for a raster side (none below 0); `spread` is kept within 1 to kMaxSpread.
  static std::int32_t FieldSide(std::int32_t side, std::int32_t spread);

  // `field` gets FieldSide(width) x FieldSide(height) bytes. A raster without texels, or a view without
  // bytes (a null `first`), gives a field as far outside everywhere.
  void Make(const ByteGridView& coverage, std::int32_t spread, std::vector<std::uint8_t>& field);

 private:
  // The nearest outline point found for a texel so far, how far it is, and the edge texel it is from.
  struct Nearest {
    float x;
    float y;
    float squared;
    // Into edges_, as a float so that the sweeps choose between two texels' four values at once (exact
    // below 2^24 edge texels, far more than a glyph has; beyond, a near one is read).
    float edge;
  };
  // An edge texel's outline: its direction across (towards the inside) and the piece of it within the
  // texel, from `first` to `last` along it from the point; or no direction for a speck or the middle of
  // a hairline, whose outline lies `radius` around its point.
  struct Edge {
    float nx = 0.0f;
    float ny = 0.0f;
    float radius = 0.0f;
    float first = 0.0f;
    float last = 0.0f;
  };
  static void PieceWithin(Edge& edge, float offset);

  std::vector<std::uint8_t> padded_;
  std::vector<Nearest> nearest_;
  std::vector<Edge> edges_;
};

}  // namespace quillora
