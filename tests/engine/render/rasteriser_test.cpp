/*
 * Draws single triangles and small meshes on a PixelCanvas and checks which pixels change, how
 * often, and to what colour. DrawTriangle returns the number of pixels it covered, and several
 * tests compare that count with the pixels themselves, so a miscount and a misdrawn pixel both
 * show. The canvas holds premultiplied colours: tests that read it through At or pixels() expect
 * premultiplied values, while those that go through CopyStraight or UnpremultiplyRows expect
 * straight ones. Each canvas needs a Reset, which sets its size and background, before anything
 * can be drawn on it. Later tests move from coverage and clipping to blending, texture sampling
 * and coverage bitmaps.
 */
#include "engine/render/rasteriser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include "platform/image_texture.h"
#include "support/case_name.h"

namespace quillora {
namespace {

// With a background of zero alpha, a drawn pixel is told apart by its alpha alone, and a
// translucent colour is stored as it is, with nothing mixed in.
constexpr RgbaColour32 kClear{0, 0, 0, 0};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

RasterVertex At(float x, float y, RgbaColour colour = RgbaColour::White()) {
  return {{x, y}, {0.0f, 0.0f}, colour};
}

// Counts changed pixels by their final value, so a triangle drawn in the background's own colour
// would count as nothing; callers pick colours that differ from it.
std::int64_t CountNot(const PixelCanvas& canvas, RgbaColour32 background) {
  std::int64_t n = 0;
  for (const RgbaColour32& p : canvas.pixels()) n += p == background ? 0 : 1;
  return n;
}

// A negative `exact` means no hand count is given, and the test then compares with the area
// instead.
struct Triangle {
  const char* name;
  Vector2D a;
  Vector2D b;
  Vector2D c;
  std::int64_t exact = -1;  // the count of pixel centres inside, where it is worked out by hand
};

std::ostream& operator<<(std::ostream& os, const Triangle& t) {
  return os << t.name;
}

class TriangleCoverageTest : public ::testing::TestWithParam<Triangle> {};

// A pixel is covered when its centre is inside, so the count of covered pixels is the triangle's area
// give or take the pixels its edges cut.
TEST_P(TriangleCoverageTest, CoversItsAreaAndWindingDoesNotMatter) {
  const Triangle& t = GetParam();
  // Half the cross product of two sides. For (4, 4), (44, 4), (4, 34) that is (40 * 30 - 0 * 0) /
  // 2 = 600. The sign depends on the winding, hence the absolute value.
  const double area = std::fabs((t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.b.y - t.a.y) * (t.c.x - t.a.x)) / 2.0;
  // Swapping b and c turns the winding round and leaves the shape alone, so both passes must meet
  // the same expectation.
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "clockwise" : "as given");
    PixelCanvas canvas;
    canvas.Reset(64, 64, kClear);
    const RasterVertex a = At(t.a.x, t.a.y);
    const RasterVertex b = At(t.b.x, t.b.y);
    const RasterVertex c = At(t.c.x, t.c.y);
    const std::int64_t covered = reversed ? DrawTriangle(canvas, a, c, b, TriangleFill::Solid())
                                          : DrawTriangle(canvas, a, b, c, TriangleFill::Solid());
    if (t.exact >= 0) {
      EXPECT_EQ(covered, t.exact);
    } else {
      // Two pixels of slack allow for centres that fall just inside or outside an edge. The
      // triangle smaller than a pixel has an area of about 0.19, so a count of 0, 1 or 2 passes.
      EXPECT_NEAR(static_cast<double>(covered), area, 2.0);
    }
    EXPECT_EQ(CountNot(canvas, kClear), covered) << "the count is what was drawn";
    for (const RgbaColour32& p : canvas.pixels()) {
      if (p != kClear) {
        // DrawTriangle covers a pixel fully or not at all: opaque white over clear must give
        // exactly 255 in every channel, with no softened pixels along the edges.
        ASSERT_EQ(p, RgbaColour32(255, 255, 255, 255));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TriangleCoverageTest,
    ::testing::Values(Triangle{"general", {3.3f, 2.2f}, {60.7f, 9.1f}, {21.9f, 55.4f}},
                      Triangle{"right angle on pixel corners", {4.0f, 4.0f}, {44.0f, 4.0f}, {4.0f, 34.0f}},
                      // Legs a quarter pixel short of the centres: centres (4.5 + i, 4.5 + j) inside are the
                      // i, j >= 0 with 3i + 4j <= 118, 620 of them, not the area of 600.
                      Triangle{
                          "right angle off the grid", {4.25f, 4.25f}, {44.25f, 4.25f}, {4.25f, 34.25f}, 620},
                      Triangle{"long and thin", {1.1f, 30.3f}, {62.9f, 33.7f}, {1.3f, 31.9f}},
                      Triangle{"tall", {30.4f, 0.6f}, {33.6f, 63.2f}, {27.1f, 40.8f}},
                      Triangle{"smaller than a pixel", {10.1f, 10.1f}, {10.6f, 10.2f}, {10.3f, 10.9f}}),
    testing::CaseName());

// Pixels touched more than once by the triangles of a mesh, and pixels touched at all. Each triangle is
// drawn at half opacity, so a second cover shows as a higher alpha.
struct Overlap {
  // One cover at half opacity leaves an alpha of 128 (0.5 * 255, rounded), and a second raises it
  // to about 191, so an alpha above 128 marks a pixel drawn more than once.
  std::int64_t twice = 0;
  std::int64_t covered = 0;
  // The sum of what DrawTriangle returned. A pixel covered by two triangles adds two here but one
  // to `covered`, so the two fields agree when there is no overlap.
  std::int64_t reported = 0;
};

// Indices are taken three at a time and must lie within `points`; nothing checks them here.
Overlap DrawMesh(const std::vector<Vector2D>& points, const std::vector<int>& triangles) {
  PixelCanvas canvas;
  canvas.Reset(48, 48, kClear);
  Overlap result;
  const RgbaColour half{1.0f, 1.0f, 1.0f, 0.5f};
  // Written as t + 2 < size() because size() - 2 would wrap round to a huge number for an empty
  // list. One or two indices left over at the end are ignored.
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const Vector2D& a = points[static_cast<std::size_t>(triangles[t])];
    const Vector2D& b = points[static_cast<std::size_t>(triangles[t + 1])];
    const Vector2D& c = points[static_cast<std::size_t>(triangles[t + 2])];
    result.reported += DrawTriangle(canvas, At(a.x, a.y, half), At(b.x, b.y, half), At(c.x, c.y, half),
                                    TriangleFill::Solid());
  }
  for (const RgbaColour32& p : canvas.pixels()) {
    result.covered += p.a > 0 ? 1 : 0;
    result.twice += p.a > 128 ? 1 : 0;
  }
  return result;
}

struct Mesh {
  const char* name;
  std::vector<Vector2D> points;
  std::vector<int> triangles;
  std::int64_t pixels;  // what the whole mesh covers, -1 when it is not a whole number of pixels
};

std::ostream& operator<<(std::ostream& os, const Mesh& m) {
  return os << m.name;
}

// A fan of `n` triangles around (cx, cy), its rim on a square of half-side r.
Mesh Fan(const char* name, float cx, float cy, float r, int n) {
  // Point 0 is the centre and points 1 to n form the rim. The count of -1 leaves out the check on
  // covered pixels, since the rim does not enclose a whole number of them.
  Mesh m{name, {{cx, cy}}, {}, -1};
  for (int i = 0; i < n; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Dividing by the larger of the two components moves the point out from the circle to the
    // square. At 45 degrees with r = 15, k is 15 / 0.7071 = 21.2, and the point lands at (15, 15)
    // from the centre.
    const float k = r / std::max(std::fabs(c), std::fabs(s));
    m.points.push_back({cx + c * k, cy + s * k});
  }
  // The remainder joins the last triangle back to the first rim point: for n = 7 and i = 6 the
  // indices are 0, 7, 1.
  for (int i = 0; i < n; ++i) m.triangles.insert(m.triangles.end(), {0, 1 + i, 1 + (i + 1) % n});
  return m;
}

class SharedEdgeTest : public ::testing::TestWithParam<Mesh> {};

TEST_P(SharedEdgeTest, TrianglesSharingAnEdgeNeverCoverAPixelTwiceNorLeaveAGap) {
  const Mesh& mesh = GetParam();
  const Overlap o = DrawMesh(mesh.points, mesh.triangles);
  // This catches overlaps only. A gap shows up in the pixel count further down, for the meshes
  // that have one.
  EXPECT_EQ(o.twice, 0);
  EXPECT_EQ(o.reported, o.covered) << "every covered pixel was drawn once";
  if (mesh.pixels >= 0) {
    EXPECT_EQ(o.covered, mesh.pixels);
  }
}

// A square from 4.5 to 24.5 has 21 pixel centres along a side if both ends count. Giving the ties
// on opposite sides to only one of them leaves 20, hence 20 * 20 = 400. The square from 2 to 30
// has no centres on its outline, so it covers 28 * 28 = 784, but its diagonal still runs through
// centres.
INSTANTIATE_TEST_SUITE_P(
    Meshes, SharedEdgeTest,
    ::testing::Values(
        // Corners on pixel centres: every edge runs through centres, so each tie must go to one side.
        Mesh{"square on centres, one diagonal",
             {{4.5f, 4.5f}, {4.5f, 24.5f}, {24.5f, 24.5f}, {24.5f, 4.5f}},
             {0, 1, 2, 2, 3, 0},
             400},
        Mesh{"square on centres, other diagonal",
             {{4.5f, 4.5f}, {4.5f, 24.5f}, {24.5f, 24.5f}, {24.5f, 4.5f}},
             {0, 1, 3, 1, 2, 3},
             400},
        Mesh{"square on corners, mixed windings",
             {{2.0f, 2.0f}, {2.0f, 30.0f}, {30.0f, 30.0f}, {30.0f, 2.0f}},
             {0, 1, 2, 0, 2, 3},
             784},
        Mesh{"square split into four at a centre",
             {{4.5f, 4.5f}, {4.5f, 24.5f}, {24.5f, 24.5f}, {24.5f, 4.5f}, {14.5f, 14.5f}},
             {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4},
             400},
        Fan("fan of 7 around a centre", 20.5f, 20.5f, 15.0f, 7),
        Fan("fan of 16 off the grid", 21.3f, 19.8f, 14.2f, 16),
        Mesh{"strip with a steep shared edge",
             {{2.5f, 2.5f}, {10.5f, 40.5f}, {20.5f, 2.5f}, {28.5f, 40.5f}, {38.5f, 2.5f}},
             {0, 1, 2, 2, 1, 3, 2, 3, 4},
             -1}),
    testing::CaseName());

// Holds whole vertices, not points, so that cases can carry coordinates that are not finite.
struct BadTriangle {
  const char* name;
  RasterVertex a;
  RasterVertex b;
  RasterVertex c;
};

std::ostream& operator<<(std::ostream& os, const BadTriangle& t) {
  return os << t.name;
}

class UndrawableTriangleTest : public ::testing::TestWithParam<BadTriangle> {};

// The three fills share one canvas, so a pixel changed by any of them is caught by the single
// check at the end.
TEST_P(UndrawableTriangleTest, DrawsNothing) {
  const BadTriangle& t = GetParam();
  PixelCanvas canvas;
  canvas.Reset(32, 32, RgbaColour32(10, 20, 30, 255));
  // Full coverage everywhere: if a triangle were drawn with this bitmap, no zero coverage would
  // hide it.
  CoverageBitmap bitmap{2, 2, {255, 255, 255, 255}};
  ImageTexture texture(2, 2);
  for (const TriangleFill& fill :
       {TriangleFill::Solid(), TriangleFill::Coverage(bitmap), TriangleFill::Texture(texture)}) {
    EXPECT_EQ(DrawTriangle(canvas, t.a, t.b, t.c, fill), 0);
  }
  EXPECT_EQ(CountNot(canvas, RgbaColour32(10, 20, 30, 255)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndrawableTriangleTest,
    ::testing::Values(BadTriangle{"collinear", At(1, 1), At(10, 10), At(20, 20)},
                      BadTriangle{"one point", At(5.5f, 5.5f), At(5.5f, 5.5f), At(5.5f, 5.5f)},
                      BadTriangle{"two equal corners", At(1, 1), At(30, 30), At(1, 1)},
                      BadTriangle{"not a number", At(kNaN, 1), At(30, 1), At(1, 30)},
                      BadTriangle{"infinite", At(1, 1), At(30, -kInf), At(1, 30)},
                      BadTriangle{"huge", At(1, 1), At(1e30f, 1), At(1, 1e30f)},
                      BadTriangle{"past the exact range", At(-2e6f, -2e6f), At(2e6f, -2e6f), At(0, 2e6f)},
                      BadTriangle{"off the canvas", At(-50, -50), At(-10, -50), At(-30, -10)},
                      BadTriangle{"between centres", At(3.6f, 3.6f), At(4.4f, 3.6f), At(4.0f, 4.4f)}),
    testing::CaseName());

TEST(RasteriserTest, ATriangleLargerThanTheCanvasCoversEveryPixelOnceClipped) {
  PixelCanvas canvas;
  canvas.Reset(40, 30, kClear);
  // Half the limit keeps the corners within the range that is accepted, yet far outside the
  // canvas.
  const float far = kMaxRasterCoordinate * 0.5f;
  const RgbaColour half{1, 1, 1, 0.5f};
  const std::int64_t n = DrawTriangle(canvas, At(-far, -far, half), At(far, -far, half), At(0, far, half),
                                      TriangleFill::Solid());
  EXPECT_EQ(n, 40 * 30);
  // Exactly one cover at half opacity gives 128; a pixel drawn twice would be near 191 and a
  // missed one would be 0.
  for (const RgbaColour32& p : canvas.pixels()) ASSERT_EQ(p.a, 128);
}

TEST(RasteriserTest, TrianglesDrawOnlyInsideTheClip) {
  struct Case {
    const char* name;
    PixelCanvas::Clip clip;
    PixelCanvas::Clip drawn;  // what the clip comes to within the 40 x 30 canvas
  };
  // A clip is left, bottom, right, top, with the right and top exclusive. It is cut to the canvas,
  // and an end that lies before its start is raised to it: {20, 20, 10, 10} becomes {20, 20, 20,
  // 20}, which is empty.
  const Case cases[] = {
      {"inside", {5, 4, 25, 20}, {5, 4, 25, 20}},
      {"one pixel", {7, 7, 8, 8}, {7, 7, 8, 8}},
      {"past the canvas", {-10, -10, 100, 100}, {0, 0, 40, 30}},
      {"empty", {10, 10, 10, 20}, {10, 10, 10, 20}},
      {"upside down", {20, 20, 10, 10}, {20, 20, 20, 20}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PixelCanvas canvas;
    canvas.Reset(40, 30, kClear);
    canvas.SetClip(k.clip);
    const PixelCanvas::Clip c = canvas.clip();
    EXPECT_EQ(c.x0, k.drawn.x0);
    EXPECT_EQ(c.y1, k.drawn.y1);
    // The long side of this triangle lies on x + y = 100, and the canvas's far corner has x + y =
    // 70, so the triangle covers the whole canvas and the clip alone decides what is drawn.
    const std::int64_t n =
        DrawTriangle(canvas, At(-100, -100), At(200, -100), At(-100, 200), TriangleFill::Solid());
    // For the clip {5, 4, 25, 20} this is 20 * 16 = 320. An empty clip has a side of zero, and the
    // product is zero too.
    EXPECT_EQ(n, std::int64_t{k.drawn.x1 - k.drawn.x0} * (k.drawn.y1 - k.drawn.y0));
    for (std::int32_t y = 0; y < 30; ++y) {
      for (std::int32_t x = 0; x < 40; ++x) {
        const bool inside = x >= k.drawn.x0 && x < k.drawn.x1 && y >= k.drawn.y0 && y < k.drawn.y1;
        ASSERT_EQ(canvas.At(x, y).a, inside ? 255 : 0) << x << ", " << y;
      }
    }
    // Reset also drops the clip, so whoever reuses a canvas must set its clip again after each
    // Reset.
    canvas.Reset(40, 30, kClear);
    EXPECT_EQ(DrawTriangle(canvas, At(-100, -100), At(200, -100), At(-100, 200), TriangleFill::Solid()),
              40 * 30)
        << "a reset draws on the whole canvas again";
  }
}

// Bad values in colours or texture coordinates do not make a triangle undrawable, as they do in
// positions. It still covers pixels, and the bad values must not lead to reads outside the texture
// or bitmap.
TEST(RasteriserTest, NotANumberInColoursOrTextureCoordinatesStaysInRange) {
  PixelCanvas canvas;
  canvas.Reset(16, 16, RgbaColour32(0, 0, 255, 255));
  ImageTexture texture(2, 2);
  texture.SetPixels32(std::vector<RgbaColour32>(4, RgbaColour32(255, 0, 0, 255)));
  RasterVertex a{{0, 0}, {kNaN, kInf}, {kNaN, 1, 1, 1}};
  RasterVertex b{{16, 0}, {kNaN, 0}, {1, 1, 1, 1}};
  RasterVertex c{{0, 16}, {0, -kInf}, {1, 1, 1, 1}};
  EXPECT_GT(DrawTriangle(canvas, a, b, c, TriangleFill::Texture(texture)), 0);
  CoverageBitmap bitmap{1, 1, {255}};
  EXPECT_GT(DrawTriangle(canvas, a, b, c, TriangleFill::Coverage(bitmap)), 0);
  a.colour.a = kNaN;
  b.colour.a = kNaN;
  c.colour.a = kNaN;
  // A fresh canvas, because the two draws above have already changed the other one.
  PixelCanvas untouched;
  untouched.Reset(16, 16, RgbaColour32(0, 0, 255, 255));
  DrawTriangle(untouched, a, b, c, TriangleFill::Solid());
  EXPECT_EQ(CountNot(untouched, RgbaColour32(0, 0, 255, 255)), 0)
      << "a not-a-number alpha draws as transparent";
}

struct BlendCase {
  const char* name;
  RgbaColour32 dest;
  RgbaColour source;
  RgbaColour32 expected;
};

std::ostream& operator<<(std::ostream& os, const BlendCase& b) {
  return os << b.name;
}

class BlendTest : public ::testing::TestWithParam<BlendCase> {};

// In "half over half" the green under it is scaled by 1 - 0.5, from 128 to 64, and the red adds
// 0.5 * 255 = 127.5. In the clamped case the source {2, -1, NaN, 3} acts as {1, 0, 0, 1}. A
// channel may not exceed its alpha, so red 1 at alpha 0.25 becomes 0.25 * 255, about 64.
TEST_P(BlendTest, SourceOverInPremultipliedAlpha) {
  const BlendCase& c = GetParam();
  const RgbaColour32 got = BlendOver(c.dest, c.source);
  // One step of slack absorbs rounding. The parameters are int, so a difference between two byte
  // channels can go below zero before abs.
  const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
  EXPECT_TRUE(near(got.r, c.expected.r) && near(got.g, c.expected.g) && near(got.b, c.expected.b) &&
              near(got.a, c.expected.a))
      << "got " << int{got.r} << " " << int{got.g} << " " << int{got.b} << " " << int{got.a};
}

// Destinations, sources and results are premultiplied.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlendTest,
    ::testing::Values(
        BlendCase{"opaque replaces", {255, 0, 0, 255}, {0, 0, 1, 1}, {0, 0, 255, 255}},
        BlendCase{"half over opaque mixes", {255, 0, 0, 255}, {0, 0, 0.5f, 0.5f}, {128, 0, 128, 255}},
        BlendCase{"half over nothing is itself", {0, 0, 0, 0}, {0, 0, 0.5f, 0.5f}, {0, 0, 128, 128}},
        // Straight (170, 85, 0, 191): red over half green, neither darkened.
        BlendCase{"half over half", {0, 128, 0, 128}, {0.5f, 0, 0, 0.5f}, {128, 64, 0, 191}},
        BlendCase{"transparent changes nothing", {12, 34, 56, 78}, {0, 0, 0, 0}, {12, 34, 56, 78}},
        BlendCase{"out of range is clamped", {0, 0, 0, 255}, {2, -1, kNaN, 3}, {255, 0, 0, 255}},
        BlendCase{"a channel above its alpha is cut to it", {0, 0, 0, 0}, {1, 0, 0, 0.25f}, {64, 0, 0, 64}}),
    testing::CaseName());

TEST(RasteriserTest, PremultiplyingAndBackKeepsColoursAndClearsTheTransparent) {
  // 128 * 128 / 255 is 64.25 and is stored as 64; going back, 64 * 255 / 128 is 127.5 and rounds
  // to 128. With zero alpha there is nothing to divide by, so the result is all zeros both ways.
  EXPECT_EQ(Premultiply(RgbaColour32(255, 128, 0, 128)), RgbaColour32(128, 64, 0, 128));
  EXPECT_EQ(Unpremultiply(RgbaColour32(128, 64, 0, 128)), RgbaColour32(255, 128, 0, 128));
  EXPECT_EQ(Premultiply(RgbaColour32(10, 20, 30, 0)), RgbaColour32(0, 0, 0, 0));
  EXPECT_EQ(Unpremultiply(RgbaColour32(0, 0, 0, 0)), RgbaColour32(0, 0, 0, 0));
  PixelCanvas canvas;
  canvas.Reset(1, 1, RgbaColour32(200, 100, 50, 0));
  std::vector<RgbaColour32> straight;
  canvas.CopyStraight(straight);
  EXPECT_EQ(straight, std::vector<RgbaColour32>{RgbaColour32(0, 0, 0, 0)})
      << "a transparent background stays transparent, with no colour left in it";
}

// A capture turns the canvas's rows into straight alpha where they stand and hands its storage over: the
// rows asked for only, the same as the copying form, and the canvas left empty but able to draw again.
TEST(RasteriserTest, ACanvasTurnedStraightInPlaceGivesItsPictureAway) {
  PixelCanvas canvas;
  // Reset takes a straight colour and stores it premultiplied, as the check on row 0 below shows.
  canvas.Reset(2, 3, RgbaColour32(255, 128, 0, 128));
  std::vector<RgbaColour32> copied;
  canvas.CopyStraight(copied);
  // The end row is exclusive, so this turns rows 1 and 2. In a canvas two pixels wide, (1, 1) is
  // element 3 and (0, 2) is element 4 of the copy.
  canvas.UnpremultiplyRows(1, 3);
  EXPECT_EQ(canvas.At(0, 0), Premultiply(RgbaColour32(255, 128, 0, 128))) << "row 0 was not asked for";
  EXPECT_EQ(canvas.At(1, 1), copied[3]);
  EXPECT_EQ(canvas.At(0, 2), copied[4]);
  // A start below zero is cut to row 0. This turns the one row still premultiplied; a row turned a
  // second time would be divided by its alpha again, so the ranges must not overlap.
  canvas.UnpremultiplyRows(-5, 1);
  const std::vector<RgbaColour32> expected = copied;
  // The vector goes in with a pixel of its own, to show that old contents do not end up in the
  // canvas.
  std::vector<RgbaColour32> storage{RgbaColour32(1, 2, 3, 4)};
  canvas.ExchangePixels(storage);
  EXPECT_EQ(storage, expected);
  EXPECT_EQ(canvas.width(), 0);
  EXPECT_EQ(canvas.height(), 0);
  EXPECT_TRUE(canvas.pixels().empty());
  EXPECT_EQ(DrawTriangle(canvas, At(0, 0), At(2, 0), At(0, 2), TriangleFill::Solid()), 0);
  canvas.Reset(2, 2, RgbaColour32(0, 0, 255, 255));
  EXPECT_EQ(canvas.At(1, 1), RgbaColour32(0, 0, 255, 255)) << "a reset draws again";

  // Opaque runs are passed over four at a time: a translucent or clear pixel anywhere among them, or in
  // a row's last few, is still turned.
  canvas.Reset(7, 3, RgbaColour32(10, 20, 30, 255));
  const RgbaColour32 odd[] = {Premultiply(RgbaColour32(255, 128, 0, 128)), RgbaColour32(0, 0, 0, 0),
                              Premultiply(RgbaColour32(90, 60, 30, 254))};
  // The pixels are written straight into the canvas's storage, so they must be premultiplied
  // already. The steps hit elements 0, 5, 10, 15 and 20: columns 0 and 5 of the first row, 3 of
  // the second, 1 and 6 of the third. That puts them both in the first four pixels of a row and in
  // the three left over.
  for (std::int32_t i = 0; i < 21; i += 5) canvas.pixels()[static_cast<std::size_t>(i)] = odd[i % 3];
  // Replaces the nearly opaque pixel the loop put here, so the very last pixel of the canvas is a
  // clearly translucent one.
  canvas.pixels()[20] = odd[0];
  canvas.CopyStraight(copied);
  canvas.UnpremultiplyRows(0, 3);
  EXPECT_TRUE(std::ranges::equal(canvas.pixels(), copied));
}

// A texture stretched over a new canvas of four pixels in a row; the pixels it covers.
std::int64_t StretchOverFourPixels(const ImageTexture& texture, PixelCanvas& canvas) {
  // Pixel centres fall at u = 0.125, 0.375, 0.625 and 0.875. In a texture two texels wide that is
  // -0.25, 0.25, 0.75 and 1.25, counted from the first texel's centre, and the callers' expected
  // values follow from these.
  canvas.Reset(4, 1, kClear);
  const RasterVertex bl{{0, 0}, {0, 0}, RgbaColour::White()};
  const RasterVertex tl{{0, 1}, {0, 1}, RgbaColour::White()};
  const RasterVertex tr{{4, 1}, {1, 1}, RgbaColour::White()};
  const RasterVertex br{{4, 0}, {1, 0}, RgbaColour::White()};
  const TriangleFill fill = TriangleFill::Texture(texture);
  return DrawTriangle(canvas, bl, tl, tr, fill) + DrawTriangle(canvas, tr, br, bl, fill);
}

// Opaque red beside transparent green, stretched over four pixels: mixed premultiplied, the pixel between
// them is half-transparent red, with no green fringe and no darkening.
TEST(RasteriserTest, ATransparentTexelLendsNoColourToItsNeighbour) {
  ImageTexture texture(2, 1);
  texture.SetPixels32(std::vector<RgbaColour32>{{255, 0, 0, 255}, {0, 255, 0, 0}});
  texture.SetWrapMode(TextureWrapMode::Clamp);
  PixelCanvas canvas;
  StretchOverFourPixels(texture, canvas);
  std::vector<RgbaColour32> straight;
  canvas.CopyStraight(straight);
  // The last pixel is left out because it is fully transparent and has no colour to check.
  for (int x = 0; x < 3; ++x) {
    const RgbaColour32 p = straight[static_cast<std::size_t>(x)];
    EXPECT_EQ(p.g, 0) << x;
    EXPECT_GE(p.r, 254) << x;
  }
  // Pixel 1 takes three quarters of the opaque texel, 0.75 * 255 = 191, and pixel 2 one quarter,
  // 64.
  EXPECT_NEAR(straight[1].a, 191, 1);
  EXPECT_NEAR(straight[2].a, 64, 1);
  EXPECT_EQ(straight[3].a, 0);
}

struct SampleCase {
  const char* name;
  TextureWrapMode wrap;
  std::vector<int> expected;  // red of the four pixels of the row
};

std::ostream& operator<<(std::ostream& os, const SampleCase& s) {
  return os << s.name;
}

class TextureSampleTest : public ::testing::TestWithParam<SampleCase> {};

// A black and a white texel stretched over four pixels: the inner pixels fall a quarter of a texel either
// side of the middle; the outer ones reach past the texture's edge, where the wrap mode decides.
TEST_P(TextureSampleTest, BilinearThroughTheWrapMode) {
  // Pixel 0 takes a quarter of its value from the texel left of the first. Clamp and mirror both
  // find the black texel there and give 0; repeat finds the white one and gives 0.25 * 255 = 64.
  // Pixel 3 is the same on the other side, with 255 against 191.
  const SampleCase& s = GetParam();
  ImageTexture texture(2, 1);
  texture.SetPixels32(std::vector<RgbaColour32>{{0, 0, 0, 255}, {255, 255, 255, 255}});
  texture.SetWrapMode(s.wrap);
  texture.SetReadable(false);  // the renderer reads it all the same
  PixelCanvas canvas;
  EXPECT_EQ(StretchOverFourPixels(texture, canvas), 4);
  for (int x = 0; x < 4; ++x) EXPECT_NEAR(canvas.At(x, 0).r, s.expected[static_cast<std::size_t>(x)], 1) << x;
}

INSTANTIATE_TEST_SUITE_P(Modes, TextureSampleTest,
                         ::testing::Values(SampleCase{"clamp", TextureWrapMode::Clamp, {0, 64, 191, 255}},
                                           SampleCase{"repeat", TextureWrapMode::Repeat, {64, 64, 191, 191}},
                                           SampleCase{"mirror", TextureWrapMode::Mirror, {0, 64, 191, 255}}),
                         testing::CaseName());

TEST(RasteriserTest, TexelsMappedOneToOneComeThroughExactlyTimesTheVertexColour) {
  ImageTexture texture(2, 2);
  const std::vector<RgbaColour32> texels{
      {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  texture.SetPixels32(texels);
  PixelCanvas canvas;
  canvas.Reset(2, 2, kClear);
  // Only blue is reduced, so the expected values show the tint in the blue and white texels (255
  // to 128) and leave red and green as they were.
  const RgbaColour tint{1.0f, 1.0f, 0.5f, 1.0f};
  const RasterVertex bl{{0, 0}, {0, 0}, tint};
  const RasterVertex tl{{0, 2}, {0, 1}, tint};
  const RasterVertex tr{{2, 2}, {1, 1}, tint};
  const RasterVertex br{{2, 0}, {1, 0}, tint};
  // Each pixel centre falls on a texel centre, u = 0.25 giving 0.25 * 2 - 0.5 = 0, so filtering
  // mixes in no neighbour and the results can be compared exactly.
  DrawTriangle(canvas, bl, tl, tr, TriangleFill::Texture(texture));
  DrawTriangle(canvas, tr, br, bl, TriangleFill::Texture(texture));
  EXPECT_EQ(canvas.At(0, 0), RgbaColour32(255, 0, 0, 255)) << "row 0 is the bottom row in both";
  EXPECT_EQ(canvas.At(1, 0), RgbaColour32(0, 255, 0, 255));
  EXPECT_EQ(canvas.At(0, 1), RgbaColour32(0, 0, 128, 255));
  EXPECT_EQ(canvas.At(1, 1), RgbaColour32(255, 255, 128, 255));
}

TEST(RasteriserTest, CoverageScalesTheAlphaOfTheVertexColourAndIsZeroOutsideTheBitmap) {
  // Two columns: fully covered, then half; mapped with a margin of one bitmap width on the left.
  const CoverageBitmap bitmap{2, 1, {255, 128}};
  PixelCanvas canvas;
  canvas.Reset(4, 1, kClear);
  const RgbaColour red{1, 0, 0, 1};
  const RasterVertex bl{{0, 0}, {-1, 0}, red};
  const RasterVertex tl{{0, 1}, {-1, 1}, red};
  const RasterVertex tr{{4, 1}, {1, 1}, red};
  const RasterVertex br{{4, 0}, {1, 0}, red};
  // u runs from -1 to 1 over four pixels, so the centres fall on bitmap columns -2, -1, 0 and 1.
  // The first two lie outside and must read as zero, where a texture would follow its wrap mode.
  DrawTriangle(canvas, bl, tl, tr, TriangleFill::Coverage(bitmap));
  DrawTriangle(canvas, tr, br, bl, TriangleFill::Coverage(bitmap));
  EXPECT_EQ(canvas.At(0, 0).a, 0);
  EXPECT_EQ(canvas.At(1, 0).a, 0);
  EXPECT_EQ(canvas.At(2, 0), RgbaColour32(255, 0, 0, 255));
  EXPECT_EQ(canvas.At(3, 0), RgbaColour32(128, 0, 0, 128)) << "premultiplied";
}

}  // namespace
}  // namespace quillora
