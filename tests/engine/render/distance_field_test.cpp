#include "engine/render/distance_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <utility>
#include <vector>

#include "support/case_name.h"

namespace quillora {
namespace {

struct Point {
  double x;
  double y;
};

// A shape by its exact signed distance (positive inside) at a point of the raster, whose texel (i, j)
// covers [i, i + 1] x [j, j + 1].
using SignedDistance = std::function<double(Point)>;

SignedDistance Disc(Point centre, double radius) {
  return [=](Point p) { return radius - std::hypot(p.x - centre.x, p.y - centre.y); };
}

SignedDistance Ring(Point centre, double inner, double outer) {
  return [=](Point p) {
    const double r = std::hypot(p.x - centre.x, p.y - centre.y);
    return std::min(r - inner, outer - r);
  };
}

// A simple polygon, its corners in either order.
SignedDistance Polygon(std::vector<Point> corners) {
  return [corners = std::move(corners)](Point p) {
    double nearest = 1e300;
    bool inside = false;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
      const Point a = corners[j];
      const Point b = corners[i];
      const double ex = b.x - a.x;
      const double ey = b.y - a.y;
      const double t = std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
      nearest = std::min(nearest, std::hypot(p.x - a.x - t * ex, p.y - a.y - t * ey));
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) inside = !inside;
    }
    return inside ? nearest : -nearest;
  };
}

// A rectangle `length` x `width` around `centre`, its length turned `degrees` from the x axis.
SignedDistance Bar(Point centre, double length, double width, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  const Point u{std::cos(a) * length / 2.0, std::sin(a) * length / 2.0};
  const Point v{-std::sin(a) * width / 2.0, std::cos(a) * width / 2.0};
  return Polygon({{centre.x - u.x - v.x, centre.y - u.y - v.y},
                  {centre.x + u.x - v.x, centre.y + u.y - v.y},
                  {centre.x + u.x + v.x, centre.y + u.y + v.y},
                  {centre.x - u.x + v.x, centre.y - u.y + v.y}});
}

// The texels' coverage as an anti-aliasing rasteriser gives it: the share of each texel inside.
std::vector<std::uint8_t> Coverage(const SignedDistance& shape, int width, int height) {
  constexpr int kSamples = 16;
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      int in = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          in += shape({i + (sx + 0.5) / kSamples, j + (sy + 0.5) / kSamples}) > 0.0 ? 1 : 0;
        }
      }
      coverage[static_cast<std::size_t>(j * width + i)] =
          static_cast<std::uint8_t>(std::lround(255.0 * in / (kSamples * kSamples)));
    }
  }
  return coverage;
}

struct Field {
  int width = 0;
  int height = 0;
  int spread = 0;
  std::vector<std::uint8_t> bytes;

  int At(int x, int y) const { return bytes[static_cast<std::size_t>(y * width + x)]; }
  // Signed distance in texels at the centre of field texel (x, y).
  double DistanceAt(int x, int y) const { return (At(x, y) - 128.0) * spread / 128.0; }
  // Bilinear, as the renderer samples it; (fx, fy) in field texels, centres at whole numbers.
  double DistanceNear(double fx, double fy) const {
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const double tx = fx - x0;
    const double ty = fy - y0;
    const double bottom = DistanceAt(x0, y0) * (1 - tx) + DistanceAt(x0 + 1, y0) * tx;
    const double top = DistanceAt(x0, y0 + 1) * (1 - tx) + DistanceAt(x0 + 1, y0 + 1) * tx;
    return bottom * (1 - ty) + top * ty;
  }
};

Field MakeField(const std::vector<std::uint8_t>& coverage, int width, int height, int spread) {
  Field field{DistanceFieldMaker::FieldSide(width, spread),
              DistanceFieldMaker::FieldSide(height, spread),
              std::max(1, spread),
              {}};
  DistanceFieldMaker maker;
  maker.Make({coverage.data(), width, height, width}, spread, field.bytes);
  EXPECT_EQ(field.bytes.size(), static_cast<std::size_t>(field.width * field.height));
  return field;
}

struct ShapeCase {
  const char* name;
  int width;
  int height;
  SignedDistance shape;
  int spread = 8;
};

std::ostream& operator<<(std::ostream& os, const ShapeCase& c) {
  return os << c.name << " spread " << c.spread;
}

class DistanceFieldShapes : public ::testing::TestWithParam<ShapeCase> {
 protected:
  void SetUp() override {
    const ShapeCase& c = GetParam();
    field_ = MakeField(Coverage(c.shape, c.width, c.height), c.width, c.height, c.spread);
  }
  // The raster point at the centre of field texel (x, y).
  Point RasterPoint(int x, int y) const { return {x - GetParam().spread + 0.5, y - GetParam().spread + 0.5}; }
  Field field_;
};

// Within the spread every texel is as far from the outline as the shape says, on the right side of it;
// beyond it the byte is at its end.
TEST_P(DistanceFieldShapes, EveryTexelIsAsFarFromTheOutlineAsTheShapeSays) {
  const ShapeCase& c = GetParam();
  ASSERT_EQ(field_.width, c.width + 2 * c.spread);
  ASSERT_EQ(field_.height, c.height + 2 * c.spread);
  for (int y = 0; y < field_.height; ++y) {
    for (int x = 0; x < field_.width; ++x) {
      const double exact = c.shape(RasterPoint(x, y));
      const double got = field_.DistanceAt(x, y);
      if (std::abs(exact) < c.spread - 0.5) {
        EXPECT_NEAR(got, exact, 0.5) << "texel " << x << ", " << y;
      }
      if (exact > 0.5) {
        EXPECT_GT(field_.At(x, y), 128) << "inside at " << x << ", " << y;
      }
      if (exact < -0.5) {
        EXPECT_LT(field_.At(x, y), 128) << "outside at " << x << ", " << y;
      }
      if (exact > c.spread + 0.5) {
        EXPECT_EQ(field_.At(x, y), 255) << "saturated inside at " << x << ", " << y;
      }
      if (exact < -c.spread - 0.5) {
        EXPECT_EQ(field_.At(x, y), 0) << "saturated outside at " << x << ", " << y;
      }
    }
  }
}

// Sampled between texels as the renderer does, the field is at its edge value on the outline: points
// found on the outline between neighbouring texel centres, one inside and one outside. Corners and the
// ends of thin lines are where the outline is least sure, up to 0.4 texels off.
TEST_P(DistanceFieldShapes, TheFieldIsAtItsEdgeValueAlongTheOutline) {
  const ShapeCase& c = GetParam();
  int checked = 0;
  for (int y = 0; y + 1 < field_.height; ++y) {
    for (int x = 0; x + 1 < field_.width; ++x) {
      for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        const Point a = RasterPoint(x, y);
        const double da = c.shape(a);
        if ((da > 0.0) == (c.shape(RasterPoint(x + dx, y + dy)) > 0.0)) continue;
        double lo = 0.0;
        double hi = 1.0;
        for (int i = 0; i < 40; ++i) {
          const double mid = (lo + hi) / 2.0;
          ((c.shape({a.x + mid * dx, a.y + mid * dy}) > 0.0) == (da > 0.0) ? lo : hi) = mid;
        }
        ++checked;
        EXPECT_NEAR(field_.DistanceNear(x + lo * dx, y + lo * dy), 0.0, 0.4)
            << "between texel " << x << ", " << y << " and the next " << (dx == 1 ? "right" : "up");
      }
    }
  }
  EXPECT_GE(checked, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DistanceFieldShapes,
    ::testing::Values(
        ShapeCase{"disc", 32, 32, Disc({16.2, 15.7}, 9.3)},
        ShapeCase{"disc", 32, 32, Disc({16.2, 15.7}, 9.3), 32},
        ShapeCase{"small disc", 8, 8, Disc({4.1, 3.8}, 2.2), 4},
        ShapeCase{"ring", 36, 36, Ring({18.3, 17.6}, 5.0, 12.5)},
        ShapeCase{"ring", 36, 36, Ring({18.3, 17.6}, 5.0, 12.5), 4},
        ShapeCase{"square", 24, 24, Polygon({{4.3, 5.2}, {19.6, 5.2}, {19.6, 18.7}, {4.3, 18.7}})},
        ShapeCase{"stem on the raster's edge", 13, 21,
                  Polygon({{0.875, 0.0}, {12.91, 0.0}, {12.91, 20.66}, {0.875, 20.66}}), 4},
        ShapeCase{"turned square", 30, 30, Bar({15.2, 14.9}, 16.0, 16.0, 30.0)},
        ShapeCase{"half-plane edge", 40, 40, Polygon({{0.0, 0.0}, {40.0, 0.0}, {40.0, 11.3}, {0.0, 26.1}}),
                  4},
        ShapeCase{"thin line", 32, 16, Bar({16.1, 8.3}, 26.0, 1.0, 12.0)},
        ShapeCase{"thin stroke", 32, 16, Bar({16.1, 8.3}, 26.0, 1.4, 8.0), 4},
        ShapeCase{"one texel", 1, 1, Polygon({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}), 4},
        ShapeCase{"all covered", 6, 5, Polygon({{0.0, 0.0}, {6.0, 0.0}, {6.0, 5.0}, {0.0, 5.0}})}),
    testing::CaseName());

struct GridCase {
  const char* name;
  int width;
  int height;
  std::uint8_t value;  // of every texel
  int spread;
};

std::ostream& operator<<(std::ostream& os, const GridCase& c) {
  return os << c.name;
}

class DistanceFieldGrids : public ::testing::TestWithParam<GridCase> {};

// Rasters with nothing to find or nothing but raster: the field is as far outside as it reaches around
// them, and an all-covered raster is inside by how far each texel is from the raster's side.
TEST_P(DistanceFieldGrids, UniformRastersGiveTheirPlainField) {
  const GridCase& c = GetParam();
  const std::vector<std::uint8_t> coverage(
      static_cast<std::size_t>(std::max(0, c.width)) * static_cast<std::size_t>(std::max(0, c.height)),
      c.value);
  const Field field = MakeField(coverage, c.width, c.height, c.spread);
  ASSERT_EQ(field.width, std::max(0, c.width) + 2 * std::max(1, c.spread));
  ASSERT_EQ(field.height, std::max(0, c.height) + 2 * std::max(1, c.spread));
  const int s = std::max(1, c.spread);
  for (int y = 0; y < field.height; ++y) {
    for (int x = 0; x < field.width; ++x) {
      const bool raster = x >= s && x < s + c.width && y >= s && y < s + c.height;
      if (c.value == 0 || !raster) {
        if (c.value == 0) {
          EXPECT_EQ(field.At(x, y), 0) << x << ", " << y;
        }
        if (!raster) {
          EXPECT_LT(field.At(x, y), 128) << x << ", " << y;
        }
        continue;
      }
      const int fromSide = std::min({x - s, s + c.width - 1 - x, y - s, s + c.height - 1 - y});
      EXPECT_NEAR(field.DistanceAt(x, y), std::min(fromSide + 0.5, static_cast<double>(s)), 0.25)
          << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, DistanceFieldGrids,
    ::testing::Values(GridCase{"none", 0, 0, 0, 4}, GridCase{"no rows", 7, 0, 255, 4},
                      GridCase{"negative sides", -3, -5, 255, 4}, GridCase{"one empty texel", 1, 1, 0, 4},
                      GridCase{"one covered texel", 1, 1, 255, 4}, GridCase{"all empty", 9, 7, 0, 8},
                      GridCase{"all covered", 20, 9, 255, 8}, GridCase{"no spread", 5, 5, 255, 0},
                      GridCase{"huge", 512 + 64, 512 + 64, 255, 32}),
    testing::CaseName());

// A raster as large as a glyph box gets, with its spread, still puts the outline of a large disc right.
TEST(DistanceFieldMaker, AHugeRasterKeepsItsOutline) {
  constexpr int kSide = 512 + 64;
  const SignedDistance disc = Disc({kSide / 2.0 + 0.3, kSide / 2.0 - 0.2}, 250.4);
  std::vector<std::uint8_t> coverage(kSide * kSide);
  for (int j = 0; j < kSide; ++j) {
    for (int i = 0; i < kSide; ++i) {
      // A large disc's texels are covered as far as their centre is inside, give or take a little.
      coverage[static_cast<std::size_t>(j * kSide + i)] = static_cast<std::uint8_t>(
          std::lround(255.0 * std::clamp(0.5 + disc({i + 0.5, j + 0.5}), 0.0, 1.0)));
    }
  }
  constexpr int kSpread = 32;
  const Field field = MakeField(coverage, kSide, kSide, kSpread);
  for (int y = 0; y < field.height; y += 7) {
    for (int x = 0; x < field.width; x += 7) {
      const double exact = disc({x - kSpread + 0.5, y - kSpread + 0.5});
      if (std::abs(exact) < kSpread - 0.5) {
        EXPECT_NEAR(field.DistanceAt(x, y), exact, 0.5) << x << ", " << y;
      }
    }
  }
}

// The maker's kept memory serves a smaller raster after a larger one, and a bottom-up view (a negative
// stride) gives the same field upside down.
TEST(DistanceFieldMaker, ReusedAndUpsideDownItGivesTheSameField) {
  const SignedDistance shape = Bar({10.2, 6.1}, 15.0, 5.0, 20.0);
  const std::vector<std::uint8_t> coverage = Coverage(shape, 20, 12);
  const Field alone = MakeField(coverage, 20, 12, 4);

  DistanceFieldMaker maker;
  std::vector<std::uint8_t> large(40 * 30, 255);
  std::vector<std::uint8_t> field;
  maker.Make({large.data(), 40, 30, 40}, 16, field);
  maker.Make({coverage.data(), 20, 12, 20}, 4, field);
  EXPECT_EQ(field, alone.bytes);

  maker.Make({coverage.data() + 11 * 20, 20, 12, -20}, 4, field);
  ASSERT_EQ(field.size(), alone.bytes.size());
  for (int y = 0; y < alone.height; ++y) {
    for (int x = 0; x < alone.width; ++x) {
      EXPECT_EQ(field[static_cast<std::size_t>(y * alone.width + x)], alone.At(x, alone.height - 1 - y));
    }
  }
}

}  // namespace
}  // namespace quillora
