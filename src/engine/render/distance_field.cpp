#include "engine/render/distance_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillora {
namespace {

constexpr float kSqrt2 = 1.41421356f;
// Where a texel with no outline point yet looks: far beyond any field, yet squared still finite.
constexpr float kNowhere = -1.0e7f;

// How far the outline lies from the centre of a texel with coverage `a` (0 to 1) along the unit
// direction (gx, gy) in which coverage grows, positive when the centre is outside: the outline taken as
// a straight line through the texel that leaves `a` of it covered.
float EdgeOffset(float gx, float gy, float a) {
  gx = std::abs(gx);
  gy = std::abs(gy);
  if (gx < gy) std::swap(gx, gy);
  if (gy <= 0.0f) return 0.5f - a;
  // The line cuts a corner off the texel below this coverage (and above its complement).
  const float corner = 0.5f * gy / gx;
  if (a < corner) return 0.5f * (gx + gy) - std::sqrt(2.0f * gx * gy * a);
  if (a < 1.0f - corner) return (0.5f - a) * gx;
  return -0.5f * (gx + gy) + std::sqrt(2.0f * gx * gy * (1.0f - a));
}

// An edge texel keeps its own outline point, the best estimate there is where it lies, however near a
// neighbour's point seems: its squared distance is stored below zero, which no candidate undercuts.
float Fixed(float squared) {
  return -1.0f - squared;
}
float Unfixed(float squared) {
  return squared < 0.0f ? -1.0f - squared : squared;
}

}  // namespace

// The piece of the outline's line that lies within the edge texel, from its point `offset` along the
// direction across: a corner texel's point in its corner is a piece of nothing but that point.
void DistanceFieldMaker::PieceWithin(Edge& edge, float offset) {
  const float along[2] = {-edge.ny, edge.nx};
  const float point[2] = {edge.nx * offset, edge.ny * offset};
  // A line's chord of a unit square is never longer than its diagonal.
  float first = -2.0f;
  float last = 2.0f;
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(along[axis]) > 1e-6f) {
      const float a = (-0.5f - point[axis]) / along[axis];
      const float b = (0.5f - point[axis]) / along[axis];
      first = std::max(first, std::min(a, b));
      last = std::min(last, std::max(a, b));
    }
  }
  edge.first = std::min(first, 0.0f);
  edge.last = std::max(last, 0.0f);
}

std::int32_t DistanceFieldMaker::FieldSide(std::int32_t side, std::int32_t spread) {
  spread = std::clamp(spread, 1, kMaxSpread);
  return std::clamp(side, 0, std::numeric_limits<std::int32_t>::max() - 2 * kMaxSpread) + 2 * spread;
}

void DistanceFieldMaker::Make(const ByteGridView& coverage, std::int32_t spread,
                              std::vector<std::uint8_t>& field) {
  spread = std::clamp(spread, 1, kMaxSpread);
  const std::size_t w = static_cast<std::size_t>(std::max(0, coverage.width));
  const std::size_t h = static_cast<std::size_t>(std::max(0, coverage.height));
  const auto s = static_cast<std::size_t>(spread);
  const std::size_t fieldWidth = w + 2 * s;
  const std::size_t fieldHeight = h + 2 * s;

  // The raster with a ring of uncovered texels around it, so that every neighbour of a raster texel can
  // be read without a test.
  const std::size_t pw = w + 2;
  padded_.assign(pw * (h + 2), 0);
  for (std::size_t j = 0; j < h && coverage.first != nullptr; ++j) {
    const std::uint8_t* from = coverage.first + static_cast<std::ptrdiff_t>(j) * coverage.stride;
    std::copy_n(from, w, padded_.data() + (j + 1) * pw + 1);
  }

  // The nearest outline point of every field texel, with a ring of texels that know none around them so
  // that the sweeps read their neighbours without a test. Texel centres lie at whole coordinates.
  const std::size_t gw = fieldWidth + 2;
  const std::size_t gh = fieldHeight + 2;
  nearest_.assign(gw * gh, Nearest{kNowhere, kNowhere, std::numeric_limits<float>::max(), 0.0f});
  // Edge 0 is no edge: the texels that know no outline point keep it.
  edges_.assign(1, Edge{});
  for (std::size_t j = 0; j < h; ++j) {
    for (std::size_t i = 0; i < w; ++i) {
      const std::uint8_t* p = padded_.data() + (j + 1) * pw + i + 1;
      const int c = *p;
      if (c == 0) continue;
      if (c == 255 && p[-1] != 0 && p[1] != 0 && p[-static_cast<std::ptrdiff_t>(pw)] != 0 && p[pw] != 0) {
        continue;
      }
      const auto at = [p](std::ptrdiff_t offset) { return static_cast<float>(p[offset]); };
      const auto up = static_cast<std::ptrdiff_t>(pw);
      const float gx =
          (at(1 - up) + kSqrt2 * at(1) + at(1 + up)) - (at(-1 - up) + kSqrt2 * at(-1) + at(-1 + up));
      const float gy =
          (at(up - 1) + kSqrt2 * at(up) + at(up + 1)) - (at(-up - 1) + kSqrt2 * at(-up) + at(-up + 1));
      const float a = static_cast<float>(c) / 255.0f;
      const float length = std::sqrt(gx * gx + gy * gy);
      Nearest& n = nearest_[(j + s + 1) * gw + i + s + 1];
      n.x = static_cast<float>(i + s);
      n.y = static_cast<float>(j + s);
      n.edge = static_cast<float>(edges_.size());
      Edge& edge = edges_.emplace_back();
      if (length > 0.0f) {
        edge.nx = gx / length;
        edge.ny = gy / length;
        const float offset = EdgeOffset(edge.nx, edge.ny, a);
        n.x += edge.nx * offset;
        n.y += edge.ny * offset;
        n.squared = Fixed(offset * offset);
        PieceWithin(edge, offset);
      } else {
        // A speck or the middle of a hairline: its outline is around the centre, as far as the coverage
        // past a half says.
        edge.radius = std::max(0.0f, a - 0.5f);
        n.squared = Fixed(0.0f);
      }
    }
  }

  const auto take = [](Nearest& n, const Nearest& from, float x, float y) {
    const float dx = from.x - x;
    const float dy = from.y - y;
    const float squared = dx * dx + dy * dy;
    // Selected rather than branched on: which neighbour is nearer cannot be predicted.
    const bool nearer = squared < n.squared;
    n.x = nearer ? from.x : n.x;
    n.y = nearer ? from.y : n.y;
    n.squared = nearer ? squared : n.squared;
    n.edge = nearer ? from.edge : n.edge;
  };
  // One row from the row next to it (`from`, the one swept before), then from its neighbours along the
  // row in both directions. The neighbour just done is carried in registers: it is the chain that
  // sets the pace.
  const auto sweepRow = [&](Nearest* row, const Nearest* from, float fy) {
    Nearest previous = row[0];
    for (std::size_t x = 1; x <= fieldWidth; ++x) {
      const auto fx = static_cast<float>(x - 1);
      Nearest n = row[x];
      take(n, from[x - 1], fx, fy);
      take(n, from[x], fx, fy);
      take(n, from[x + 1], fx, fy);
      take(n, previous, fx, fy);
      row[x] = n;
      previous = n;
    }
    previous = row[fieldWidth + 1];
    for (std::size_t x = fieldWidth; x >= 1; --x) {
      Nearest& n = row[x];
      take(n, previous, static_cast<float>(x - 1), fy);
      previous = n;
    }
  };
  // Up the grid, then down it.
  for (std::size_t y = 1; y <= fieldHeight; ++y) {
    sweepRow(nearest_.data() + y * gw, nearest_.data() + (y - 1) * gw, static_cast<float>(y - 1));
  }
  for (std::size_t y = fieldHeight; y >= 1; --y) {
    sweepRow(nearest_.data() + y * gw, nearest_.data() + (y + 1) * gw, static_cast<float>(y - 1));
  }

  // Inside where the raster is covered past a half; one byte unit is spread / 128 texels.
  field.resize(fieldWidth * fieldHeight);
  const float unitsPerTexel = 128.0f / static_cast<float>(spread);
  const std::size_t last = edges_.size() - 1;
  for (std::size_t y = 0; y < fieldHeight; ++y) {
    const Nearest* row = nearest_.data() + (y + 1) * gw + 1;
    const bool rasterRow = y >= s && y < s + h;
    const std::uint8_t* cover = rasterRow ? padded_.data() + (y - s + 1) * pw + 1 : nullptr;
    std::uint8_t* out = field.data() + y * fieldWidth;
    for (std::size_t x = 0; x < fieldWidth; ++x) {
      const bool inside = cover != nullptr && x >= s && x < s + w && cover[x - s] >= 128;
      const Nearest& n = row[x];
      const Edge& edge = edges_[std::min(static_cast<std::size_t>(static_cast<std::uint32_t>(n.edge)), last)];
      float d = 0.0f;
      if (edge.nx != 0.0f || edge.ny != 0.0f) {
        // The outline taken as straight through the edge texel: how far across it, and how far along it
        // past the texel's own piece (never further than the point itself, which lies on that piece).
        const float dx = static_cast<float>(x) - n.x;
        const float dy = static_cast<float>(y) - n.y;
        const float across = dx * edge.nx + dy * edge.ny;
        const float v = dy * edge.nx - dx * edge.ny;
        const float along = std::max({0.0f, v - edge.last, edge.first - v});
        d = std::sqrt(across * across + along * along);
      } else {
        d = std::sqrt(Unfixed(n.squared));
        d = inside ? d + edge.radius : std::max(0.0f, d - edge.radius);
      }
      const float distance = inside ? d : -d;
      const float byte = std::clamp(128.0f + distance * unitsPerTexel, 0.0f, 255.0f);
      out[x] = static_cast<std::uint8_t>(byte + 0.5f);
    }
  }
}

}  // namespace quillora
