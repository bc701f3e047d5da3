#include "platform/maths.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/noise.h"

namespace quillora {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Maths, SinglePrecisionWrappers) {
  EXPECT_EQ(Sqrt(6.25f), 2.5f);
  EXPECT_TRUE(std::isnan(Sqrt(-1.0f)));
  EXPECT_NEAR(Sin(1.5707964f), 1.0f, 1e-7f);
  EXPECT_NEAR(Cos(3.1415927f), -1.0f, 1e-7f);
  EXPECT_EQ(Exp(0.0f), 1.0f);
  EXPECT_EQ(Exp(-1000.0f), 0.0f);
  EXPECT_EQ(Exp(1000.0f), kInf);
  EXPECT_NEAR(Log(2.7182817f), 1.0f, 1e-7f);
  EXPECT_EQ(Log(0.0f), -kInf);
  EXPECT_TRUE(std::isnan(Log(-1.0f)));
}

TEST(Maths, FloatRemainderTakesTheSignOfTheDividend) {
  const struct {
    float x, y, expected;
  } cases[] = {
      {7.0f, 3.0f, 1.0f},       {-7.0f, 3.0f, -1.0f},    {7.0f, -3.0f, 1.0f},      {-7.0f, -3.0f, -1.0f},
      {5.5f, 2.0f, 1.5f},       {450.0f, 360.0f, 90.0f}, {-30.0f, 360.0f, -30.0f}, {-725.0f, 360.0f, -5.0f},
      {719.5f, 360.0f, 359.5f}, {1.0f, kInf, 1.0f},      {0.0f, 5.0f, 0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatRemainder(c.x, c.y), c.expected) << c.x << " % " << c.y;
  EXPECT_TRUE(std::signbit(FloatRemainder(-720.0f, 360.0f)));  // -0: still the dividend's sign
  EXPECT_TRUE(std::isnan(FloatRemainder(1.0f, 0.0f)));
  EXPECT_TRUE(std::isnan(FloatRemainder(kInf, 1.0f)));
  EXPECT_TRUE(std::isnan(FloatRemainder(kNaN, 1.0f)));
}

TEST(PerlinNoise, DeterministicAndPinned) {
  // Pinned outputs: a change here moves every noise-deformed picture.
  const struct {
    float x, y, expected;
  } pinned[] = {{0.5f, 0.5f, 0.25f},
                {-0.3f, -7.7f, 0.4222318f},
                {12.34f, 56.78f, 0.6810449f},
                {-100.1f, 3.3f, 0.3894016f}};
  for (const auto& p : pinned) {
    EXPECT_NEAR(PerlinNoise(p.x, p.y), p.expected, 1e-6f) << p.x << ", " << p.y;
    EXPECT_EQ(PerlinNoise(p.x, p.y), PerlinNoise(p.x, p.y));
  }
}

TEST(PerlinNoise, IsHalfOnEveryLatticePoint) {
  const float points[] = {0.0f, 1.0f, -1.0f, 17.0f, -255.0f, 256.0f, 1e6f, -3e9f, 1e30f, -1e38f};
  for (float x : points) {
    for (float y : points) EXPECT_EQ(PerlinNoise(x, y), 0.5f) << x << ", " << y;
  }
}

TEST(PerlinNoise, StaysWithinZeroToOneAndUsesTheRange) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
  float low = 1.0f, high = 0.0f;
  double sum = 0.0;
  constexpr int kSamples = 1'000'000;
  for (int i = 0; i < kSamples; ++i) {
    const float n = PerlinNoise(coordinate(random), coordinate(random));
    ASSERT_GE(n, 0.0f);
    ASSERT_LE(n, 1.0f);
    low = std::min(low, n);
    high = std::max(high, n);
    sum += n;
  }
  EXPECT_LT(low, 0.05f);
  EXPECT_GT(high, 0.95f);
  EXPECT_NEAR(sum / kSamples, 0.5, 0.01);
}

TEST(PerlinNoise, ContinuousInsideCellsAndAcrossTheirEdges) {
  // The slope stays below about 1.3, so a step of h changes the value by less than 2h.
  constexpr float kStep = 1e-3f;
  for (float x = -4.0f; x <= 4.0f; x += 0.0625f) {
    for (float y = -4.0f; y <= 4.0f; y += 0.1875f) {
      const float n = PerlinNoise(x, y);
      EXPECT_LE(std::fabs(PerlinNoise(x + kStep, y) - n), 2.0f * kStep) << x << ", " << y;
      EXPECT_LE(std::fabs(PerlinNoise(x, y + kStep) - n), 2.0f * kStep) << x << ", " << y;
    }
  }
  // Either side of a cell edge.
  for (int k = -3; k <= 3; ++k) {
    const float edge = static_cast<float>(k);
    EXPECT_NEAR(PerlinNoise(edge - 1e-4f, 0.37f), PerlinNoise(edge + 1e-4f, 0.37f), 1e-3f) << k;
    EXPECT_NEAR(PerlinNoise(0.37f, edge - 1e-4f), PerlinNoise(0.37f, edge + 1e-4f), 1e-3f) << k;
  }
}

TEST(PerlinNoise, RepeatsEvery256AndHandlesNegativeAndHugeInputs) {
  const float samples[][2] = {{0.25f, 0.75f}, {3.1f, 7.9f}, {100.5f, 2.25f}};
  for (const auto& s : samples) {
    const float n = PerlinNoise(s[0], s[1]);
    EXPECT_NEAR(PerlinNoise(s[0] + 256.0f, s[1]), n, 1e-4f);
    EXPECT_NEAR(PerlinNoise(s[0] - 256.0f, s[1] - 512.0f), n, 1e-4f);
  }
  // Beyond the range of int, and where floats have only a bit or two of fraction left.
  const float huge[] = {2147483648.0f, -2147483904.0f, 3e9f, -1e20f, 16777215.5f, -8388607.5f, 4194303.75f};
  for (float h : huge) {
    const float n = PerlinNoise(h, h * 0.5f);
    EXPECT_GE(n, 0.0f) << h;
    EXPECT_LE(n, 1.0f) << h;
  }
}

TEST(PerlinNoise, NonFiniteInputGivesHalf) {
  const float bad[] = {kNaN, kInf, -kInf};
  for (float b : bad) {
    EXPECT_EQ(PerlinNoise(b, 0.3f), 0.5f);
    EXPECT_EQ(PerlinNoise(0.3f, b), 0.5f);
    EXPECT_EQ(PerlinNoise(b, b), 0.5f);
  }
}

// The noise takes its lattice cell from an int where the floored coordinate fits one and its gradients
// from a table: it must give the very bits of the plain form (cells by floating remainder, gradients
// by a switch), on every side of every edge where they could part (zero, cell edges, multiples of 256,
// the ends of the int range).
TEST(PerlinNoise, GivesTheBitsOfItsPlainForm) {
  const float kIntEdge = 2147483648.0f;  // 2^31
  struct Range {
    const char* name;
    float low;
    float high;
  };
  const Range ranges[] = {
      {"near zero", -2.0f, 2.0f},
      {"a deformer's grid", -400.0f, 400.0f},
      {"thousands of cells", -3.0e5f, 3.0e5f},
      {"where floats lose their fraction", -3.0e7f, 3.0e7f},
      {"the ends of the int range", kIntEdge * 0.999f, kIntEdge * 1.001f},
      {"the ends of the int range, negative", -kIntEdge * 1.001f, -kIntEdge * 0.999f},
      {"far past it", -1.0e20f, 1.0e20f},
  };
  std::mt19937 random(20261230);
  const auto same = [](float x, float y) {
    return std::bit_cast<std::uint32_t>(PerlinNoise(x, y)) ==
           std::bit_cast<std::uint32_t>(PerlinNoiseReference(x, y));
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.name);
    std::uniform_real_distribution<float> coordinate(r.low, r.high);
    int differing = 0;
    for (int i = 0; i < 20000; ++i) {
      const float x = coordinate(random);
      const float y = coordinate(random);
      if (!same(x, y)) ++differing;
    }
    EXPECT_EQ(differing, 0);
  }

  // Edges: either side of zero, of cell edges and of multiples of 256, and the ends of the int range.
  std::vector<float> edges = {
      0.0f,     -0.0f,    std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
      kIntEdge, -kIntEdge};
  for (const float k : {1.0f, 255.0f, 256.0f, 257.0f, 511.0f, 512.0f, 65536.0f, 16777216.0f}) {
    for (const float e : {k, -k}) {
      edges.insert(edges.end(), {e, std::nextafter(e, -kInf), std::nextafter(e, kInf)});
    }
  }
  for (const float e : {kIntEdge, -kIntEdge}) {
    edges.insert(edges.end(), {std::nextafter(e, -kInf), std::nextafter(e, kInf)});
  }
  for (const float x : edges) {
    for (const float y : edges) EXPECT_TRUE(same(x, y)) << x << ", " << y;
    EXPECT_TRUE(same(x, 0.37f)) << x;
    EXPECT_TRUE(same(0.37f, x)) << x;
  }
}

}  // namespace
}  // namespace quillora
