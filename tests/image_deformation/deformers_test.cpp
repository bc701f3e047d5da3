// The five deformers' modify step and algorithms, against positions worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "deformer_test_support.h"
#include "image_deformation/lens_deformer_ui.h"
#include "image_deformation/noise_deformer_ui.h"
#include "image_deformation/ripple_deformer_ui.h"
#include "image_deformation/twirl_deformer_ui.h"
#include "image_deformation/wave_deformer_ui.h"
#include "platform/maths.h"
#include "platform/mesh.h"
#include "platform/scene_object.h"

namespace quillora {
namespace {

using testing::ExpectMovedStream;
using testing::MakeGrid;
using testing::MakePoints;
using testing::Shape;
using testing::ShapeGraphic;

using AddDeformer = std::function<ImageDeformer&(SceneObject&)>;

// Packs a component type and its settings into one callable, so a table can hold different
// deformer types side by side. Nothing is created until the callable is given an object, and each
// call adds a new component, so one entry can serve many objects.
template <class D, class Configure>
AddDeformer Adding(Configure configure) {
  // The lambda keeps its own copy of configure, so it stays valid after Adding returns. The
  // spelled-out return type matters: a deduced one would drop the reference and return by value,
  // instead of naming the component that lives on the object.
  return [configure](SceneObject& o) -> ImageDeformer& { return o.AddComponent<D>(configure); };
}
// With no argument there is nothing to deduce Configure from, so Adding<D>() picks this form and
// the component keeps its default settings.
template <class D>
AddDeformer Adding() {
  return [](SceneObject& o) -> ImageDeformer& { return o.AddComponent<D>(); };
}

// Settings under which each deformer moves no vertex, and settings under which it moves most of them.
struct Kind {
  // Goes into SCOPED_TRACE, so a failure inside a loop over the kinds says which deformer it
  // belongs to.
  const char* name;
  // Takes the effect away through one zero setting (amplitude, radius or intensity) while the
  // component stays enabled, so the rewriting itself still runs.
  AddDeformer still;
  AddDeformer moving;
};
// The lens and ripple radius of 300 takes in every grid used with the moving settings. The
// farthest corner, (147, -95) of the 7 by 5 grid, is about 175 from the origin, so the default
// radius of 100 would leave it where it is.
std::vector<Kind> Kinds() {
  return {
      {"lens",
       Adding<LensDeformerUI>([](LensDeformerUI& d) { d.LoadStoredValues({.m_lensAmplitude = 0.0f}); }),
       Adding<LensDeformerUI>([](LensDeformerUI& d) { d.LoadStoredValues({.m_lensRadius = 300.0f}); })},
      {"noise", Adding<NoiseDeformerUI>([](NoiseDeformerUI& d) { d.NoiseAmplitude(0.0f); }),
       Adding<NoiseDeformerUI>([](NoiseDeformerUI& d) {
         // Stops the deformer from following the engine's clock, so the 0.3 set next survives a
         // frame. Otherwise RunFrame would copy the clock over it, and the chained test would
         // compare results from two different times.
         d.isAnimable(false);
         d.NoiseOffset(0.3f);
       })},
      {"ripple", Adding<RippleDeformerUI>([](RippleDeformerUI& d) { d.RippleRadius(0.0f); }),
       Adding<RippleDeformerUI>([](RippleDeformerUI& d) { d.RippleRadius(300.0f); })},
      {"twirl", Adding<TwirlDeformerUI>([](TwirlDeformerUI& d) { d.TwirlIntensity(0.0f); }),
       Adding<TwirlDeformerUI>()},
      {"wave", Adding<WaveDeformerUI>([](WaveDeformerUI& d) { d.WaveAmplitude(0.0f); }),
       Adding<WaveDeformerUI>()},
  };
}

// The 2 by 2 cell grid from (0, 0) to (100, 100): points row by row from the bottom,
// (0, 0) (50, 0) (100, 0) / (0, 50) (50, 50) (100, 50) / (0, 100) (50, 100) (100, 100).
Shape SmallGrid() {
  // Two triangles per cell make 8 triangles, so 24 indices over 9 shared points. The vertex counts
  // of 9 and 24 in the tests below come from here.
  return MakeGrid(2, 2, {0.0f, 0.0f}, {50.0f, 50.0f});
}
// The expected positions for a deformer that changes nothing, in the grid's own point order. Only
// x and y are kept, as in the hand-worked tables.
std::array<Vector2D, 9> Unmoved() {
  std::array<Vector2D, 9> points;
  const Shape grid = SmallGrid();
  // The array's size of nine has to match the 3 by 3 points of SmallGrid: a smaller grid would be
  // read past its end, and a larger one would be covered in part.
  for (std::size_t i = 0; i < points.size(); ++i) {
    points[i] = {grid.vertices[i].position.x, grid.vertices[i].position.y};
  }
  return points;
}

// Adds two shortcuts to the shared fixture: a new object for each case, and a direct run of one
// deformer on one shape, with neither a graphic nor a frame.
class DeformersTest : public testing::DeformerTest {
 protected:
  // Each case gets an object of its own, so deformers of earlier cases stay out of the way.
  SceneObject& Fresh() { return engine.screen().CreateObject("case " + std::to_string(++cases_)); }

  // Runs the builder form on a fresh copy of the shape, so the shape can be reused for the next
  // case. No frame runs here, so a time-based deformer works at the time held in its own settings,
  // which keeps the expected numbers fixed.
  static MeshBuilder Rewritten(ImageDeformer& deformer, const Shape& shape) {
    MeshBuilder builder;
    shape.FillInto(builder);
    deformer.ModifyMesh(builder);
    return builder;
  }

 private:
  // Counted up before use, so the names run "case 1", "case 2" and so on within one test.
  int cases_ = 0;
};

// Uses the moving settings on purpose: with the still ones, a deformer that ignored being switched
// off would be noticed only by its vertex count, not by its positions.
TEST_F(DeformersTest, AnInactiveDeformerLeavesTheBuilderExactlyAsTheGraphicBuiltIt) {
  const Shape grid = SmallGrid();
  struct Off {
    const char* name;
    // Takes both the object and the deformer, because one way of switching off acts on the
    // component and the other on the object that carries it.
    std::function<void(SceneObject&, ImageDeformer&)> switchOff;
  };
  const Off offs[] = {
      {"switched off", [](SceneObject&, ImageDeformer& d) { d.SetEnabled(false); }},
      {"object inactive", [](SceneObject& o, ImageDeformer&) { o.SetObjectActive(false); }},
  };
  for (const Kind& kind : Kinds()) {
    for (const Off& off : offs) {
      SCOPED_TRACE(std::string(kind.name) + ", " + off.name);
      SceneObject& o = Fresh();
      ImageDeformer& deformer = kind.moving(o);
      off.switchOff(o, deformer);
      const MeshBuilder builder = Rewritten(deformer, grid);
      // Nine means the triangles still share their points; a rewrite would have given 24. The
      // assert also guards the next comparison, which walks grid.vertices for as many entries as
      // the builder has.
      ASSERT_EQ(builder.vertexCount(), 9);
      EXPECT_TRUE(std::equal(builder.vertices().begin(), builder.vertices().end(), grid.vertices.begin()));
      // With both ends of both ranges given, std::equal compares the lengths too, so missing or
      // extra indices fail as well.
      EXPECT_TRUE(std::equal(builder.triangleIndices().begin(), builder.triangleIndices().end(),
                             grid.triangles.begin(), grid.triangles.end()));
    }
  }
}

TEST_F(DeformersTest, AnActiveDeformerThatMovesNothingStillUnsharesTheTrianglesAndFlattensZ) {
  const Shape grid = SmallGrid();
  const auto unmoved = Unmoved();
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const MeshBuilder builder = Rewritten(kind.still(Fresh()), grid);
    // 4 cells times 2 triangles times 3 corners: each corner now has a vertex of its own, although
    // no point has moved.
    EXPECT_EQ(builder.vertexCount(), 24);
    // The tolerance of 0 asks for the exact input positions, so a zero setting must not leave even
    // a rounding error behind.
    ExpectMovedStream(grid, builder, unmoved, 0.0f);
  }
}

TEST_F(DeformersTest, AnEmptyMeshStaysEmpty) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    // The moving settings make sure the algorithm is switched on, so the empty input itself is
    // what has to be coped with.
    ImageDeformer& deformer = kind.moving(Fresh());
    MeshBuilder builder;
    deformer.ModifyMesh(builder);
    EXPECT_EQ(builder.vertexCount(), 0);
    EXPECT_EQ(builder.triangleCount(), 0);
    Mesh mesh;
    // The mesh form reads and writes through a different type, so it gets its own check that
    // nothing comes out of nothing.
    deformer.ModifyMesh(mesh);
    EXPECT_EQ(mesh.vertexCount(), 0);
  }
}

// Every row lists the nine results in the order of SmallGrid, so a row can be checked by eye
// against the same place in another row. Time stays at the stored value, since no frame runs.
TEST_F(DeformersTest, EachDeformerMovesTheGridPointsWhereTheyWereWorkedOutByHand) {
  struct Case {
    const char* name;
    AddDeformer add;
    std::array<Vector2D, 9> moved;  // in the grid's point order
  };
  // With frequency 2 a coordinate is multiplied by 0.02 before sampling, so 50.5 becomes 1.01 and
  // 100.5 becomes 2.01. The second coordinate is 0 because both values belong to the bottom row,
  // where y is 0.
  const float n1 = PerlinNoise(1.01f, 0.0f);  // x shifted from 50 to 50.5, times 0.02
  const float n2 = PerlinNoise(2.01f, 0.0f);
  const Case cases[] = {
      // Inside the circle a point moves by 0.1 (R - d) on both axes: (50, 0) is 50 inside.
      {"lens, defaults",
       Adding<LensDeformerUI>(),
       {{{0, 0},
         {55, 5},
         {100, 0},
         {5, 55},
         {52.92893f, 52.92893f},
         {100, 50},
         {0, 100},
         {50, 100},
         {100, 100}}}},
      {"lens, intensity -1",
       Adding<LensDeformerUI>([](LensDeformerUI& d) { d.LoadStoredValues({.m_lensIntensity = -1.0f}); }),
       {{{0, 0},
         {45, -5},
         {100, 0},
         {-5, 45},
         {47.07107f, 47.07107f},
         {100, 50},
         {0, 100},
         {50, 100},
         {100, 100}}}},
      // Centred on (50, 50), radius 60: the edge midpoints are 10 inside, the centre stays.
      {"lens, moved and scaled",
       Adding<LensDeformerUI>([](LensDeformerUI& d) {
         // The push is 0.1 times 10 inside, times amplitude 2, times intensity -0.5, which is -1
         // on both axes: (50, 0) goes to (49, -1). The corners are about 70.7 from the centre,
         // outside the radius of 60, and stay.
         d.LoadStoredValues({.m_lensIntensity = -0.5f,
                             .m_lensAmplitude = 2.0f,
                             .m_lensRadius = 60.0f,
                             .m_lensPosition = {50.0f, 50.0f}});
       }),
       {{{0, 0}, {49, -1}, {100, 0}, {-1, 49}, {50, 50}, {99, 49}, {0, 100}, {49, 99}, {100, 100}}}},
      // At t = 0 the centre moves by sin 1; (50, 0) has phase 0.5 and weight 0.25.
      {"ripple, defaults",
       Adding<RippleDeformerUI>(),
       {{{0.84147f, 0.84147f},
         {50.11986f, 0.11986f},
         {100, 0},
         {0.11986f, 50.11986f},
         {50.02477f, 50.02477f},
         {100, 50},
         {0, 100},
         {50, 100},
         {100, 100}}}},
      // t = 0.5 adds pi / 2 to every phase.
      {"ripple, at t = 0.5",
       Adding<RippleDeformerUI>([](RippleDeformerUI& d) {
         d.isAnimable(false);
         // A quarter turn makes each sine a cosine: the centre moves by cos 1 = 0.54030, and (50,
         // 0) by 0.25 times cos 0.5 = 0.21940.
         d.RippleOffset(0.5f);
       }),
       {{{0.54030f, 0.54030f},
         {50.21940f, 0.21940f},
         {100, 0},
         {0.21940f, 50.21940f},
         {50.08213f, 50.08213f},
         {100, 50},
         {0, 100},
         {50, 100},
         {100, 100}}}},
      {"ripple, moved and scaled at t = 0.25",
       Adding<RippleDeformerUI>([](RippleDeformerUI& d) {
         // The phase is 0.01 times frequency times (R - d), plus pi t S, here pi / 2. At the
         // centre that makes cos(0.01 * 50 * 60) = cos 30 = 0.15425, times amplitude 2 and
         // intensity 3, so 0.92551. An edge midpoint is 10 inside: 6 (10 / 60)^2 cos 5 = 0.04728.
         // Frequency scales with distance in units and not with the share of the radius, which the
         // default radius of 100 cannot show.
         d.LoadStoredValues({.m_animationTime = 0.25f,
                             .m_rippleSpeed = 2.0f,
                             .m_rippleAmplitude = 2.0f,
                             .m_rippleFrequency = 50.0f,
                             .m_rippleRadius = 60.0f,
                             .m_rippleIntensity = 3.0f,
                             .m_ripplePivot = {50.0f, 50.0f},
                             .m_isAnimable = false});
       }),
       {{{0, 0},
         {50.04728f, 0.04728f},
         {100, 0},
         {0.04728f, 50.04728f},
         {50.92551f, 50.92551f},
         {100.04728f, 50.04728f},
         {0, 100},
         {50.04728f, 100.04728f},
         {100, 100}}}},
      // (100, 0) turns by 3 / e radians clockwise; every point turns, none is cut off.
      {"twirl, defaults",
       Adding<TwirlDeformerUI>(),
       {{{0, 0},
         {-34.64870f, -36.04813f},
         {45.03506f, -89.28518f},
         {36.04813f, -34.64870f},
         {36.14864f, -60.77233f},
         {103.15682f, -43.11229f},
         {89.28518f, 45.03506f},
         {108.39283f, 27.40426f},
         {131.36486f, 52.37626f}}}},
      // Intensity -1 turns counter-clockwise, by 1 radian at the centre (50, 50).
      {"twirl, moved, reversed",
       Adding<TwirlDeformerUI>([](TwirlDeformerUI& d) {
         // The turn is 0.1 times angle times intensity, faded by exp(-d^2 / R^2). An edge midpoint
         // lies exactly one radius out, so it turns by 1 / e = 0.36788 radians: (50, 0), which is
         // (0, -50) from the centre, lands 17.98188 to the right and 46.65460 below it, at
         // (67.98188, 3.34540).
         d.LoadStoredValues({.m_twirlRadius = 50.0f,
                             .m_twirlAngle = 10.0f,
                             .m_twirlIntensity = -1.0f,
                             .m_twirlPosition = {50, 50}});
       }),
       {{{7.20332f, -6.28893f},
         {67.98188f, 3.34540f},
         {106.28893f, 7.20332f},
         {3.34540f, 32.01812f},
         {50, 50},
         {96.65460f, 67.98188f},
         {-6.28893f, 92.79668f},
         {32.01812f, 96.65460f},
         {92.79668f, 106.28893f}}}},
      // x moves by sin(0.02 y); y by sin(0.02 x') with the shifted x'.
      {"wave, defaults",
       Adding<WaveDeformerUI>(),
       {{{0, 0},
         {50, 0.84147f},
         {100, 0.90930f},
         {0.84147f, 50.01683f},
         {50.84147f, 50.85044f},
         {100.84147f, 50.90217f},
         {0.90930f, 100.01818f},
         {50.90930f, 100.85116f},
         {100.90930f, 100.90158f}}}},
      {"wave, horizontal off",
       Adding<WaveDeformerUI>([](WaveDeformerUI& d) { d.WaveHorizontal(false); }),
       {{{0, 0},
         {50, 0.84147f},
         {100, 0.90930f},
         {0, 50},
         {50, 50.84147f},
         {100, 50.90930f},
         {0, 100},
         {50, 100.84147f},
         {100, 100.90930f}}}},
      {"wave, vertical off",
       Adding<WaveDeformerUI>([](WaveDeformerUI& d) { d.WaveVertical(false); }),
       {{{0, 0},
         {50, 0},
         {100, 0},
         {0.84147f, 50},
         {50.84147f, 50},
         {100.84147f, 50},
         {0.90930f, 100},
         {50.90930f, 100},
         {100.90930f, 100}}}},
      // T S = pi / 2 at t = 0.25 with speed 2; frequency 4, amplitude 3, intensity 0.5.
      {"wave, scaled at t = 0.25",
       Adding<WaveDeformerUI>([](WaveDeformerUI& d) {
         // Amplitude times intensity is 1.5, and the quarter turn makes both sines cosines. For
         // (0, 0), x' = 1.5 cos 0 = 1.5, then y moves by 1.5 cos(0.04 * 1.5) = 1.49730. For (50,
         // 0), x' = 51.5 and y moves by 1.5 cos 2.06 = -0.70488.
         d.LoadStoredValues({.m_animationTime = 0.25f,
                             .m_waveSpeed = 2.0f,
                             .m_waveFrequency = 4.0f,
                             .m_amplitude = 3.0f,
                             .m_intensity = 0.5f,
                             .m_isAnimable = false});
       }),
       {{{1.5f, 1.49730f},
         {51.5f, -0.70488f},
         {101.5f, -0.91063f},
         {-0.62422f, 51.49953f},
         {49.37578f, 49.41003f},
         {99.37578f, 48.99150f},
         {-0.98047f, 101.49885f},
         {49.01953f, 99.42974f},
         {99.01953f, 98.97578f}}}},
      // With frequency 2 every grid point is a noise lattice point, where the noise is 0.5.
      {"noise, horizontal only",
       Adding<NoiseDeformerUI>([](NoiseDeformerUI& d) { d.NoiseVertical(false); }),
       {{{0.5f, 0},
         {50.5f, 0},
         {100.5f, 0},
         {0.5f, 50},
         {50.5f, 50},
         {100.5f, 50},
         {0.5f, 100},
         {50.5f, 100},
         {100.5f, 100}}}},
      {"noise, vertical only, sampled at the point's own x",
       Adding<NoiseDeformerUI>([](NoiseDeformerUI& d) { d.NoiseHorizontal(false); }),
       {{{0, 0.5f},
         {50, 0.5f},
         {100, 0.5f},
         {0, 50.5f},
         {50, 50.5f},
         {100, 50.5f},
         {0, 100.5f},
         {50, 100.5f},
         {100, 100.5f}}}},
      // The vertical sample is taken at the shifted x' = x + 0.5, off the lattice.
      {"noise, both axes",
       Adding<NoiseDeformerUI>(),
       {{{0.5f, PerlinNoise(0.01f, 0.0f)},
         {50.5f, n1},
         {100.5f, n2},
         {0.5f, 50 + PerlinNoise(0.01f, 1.0f)},
         {50.5f, 50 + PerlinNoise(1.01f, 1.0f)},
         {100.5f, 50 + PerlinNoise(2.01f, 1.0f)},
         {0.5f, 100 + PerlinNoise(0.01f, 2.0f)},
         {50.5f, 100 + PerlinNoise(1.01f, 2.0f)},
         {100.5f, 100 + PerlinNoise(2.01f, 2.0f)}}}},
  };
  const Shape grid = SmallGrid();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const MeshBuilder builder = Rewritten(k.add(Fresh()), grid);
    // The tables are rounded to five decimals, so the comparison needs some room; 0.001 is still
    // far below the smallest movement listed, about 0.017.
    ExpectMovedStream(grid, builder, k.moved, 1e-3f);
  }
}

// Each case sends one point through one deformer with a tolerance of its own: 0 where the point
// must come back untouched, more where a formula's result was rounded. The zero and negative radii
// matter most, because a formula that divides by the radius could otherwise yield NaN.
TEST_F(DeformersTest, SinglePointsAtTheEdgesOfEachFormula) {
  struct Case {
    const char* name;
    AddDeformer add;
    Vector2D from;
    Vector2D to;
    float tolerance;
  };
  // Turns a set of stored values into a table entry. Fields not named at the call keep their
  // defaults, so lens({}) is the default lens and lens({.m_lensRadius = 0}) differs from it in the
  // radius alone.
  const auto lens = [](LensDeformerUI::StoredValues v) {
    return Adding<LensDeformerUI>([v](LensDeformerUI& d) { d.LoadStoredValues(v); });
  };
  // The lambda captures v by copy because the parameter is gone by the time the loop below adds
  // the component.
  const auto twirl = [](TwirlDeformerUI::StoredValues v) {
    return Adding<TwirlDeformerUI>([v](TwirlDeformerUI& d) { d.LoadStoredValues(v); });
  };
  // Speed 2 at t = 0.5 gives S t = 1, a lattice coordinate; the second coordinate gets t itself.
  const float noiseAtTime = PerlinNoise(1.0f, 0.5f);
  // If the second coordinate were wrongly given S t, the sample would be taken at (1, 1), a
  // lattice point with noise 0.5. The noise at (1, 0.5) must therefore differ from 0.5, or both
  // versions would pass.
  ASSERT_GT(std::fabs(noiseAtTime - 0.5f), 0.01f) << "the case below must tell t from S t";
  // Some numbers by hand: (-30, 40) is 50 from the centre, so the lens adds 5 to both coordinates.
  // At (200, 0) the twirl fades to 3 exp(-4) = 0.055 radians. A twirl radius of 1e-30 squares to
  // 1e-60, which a float holds as 0, so at the centre d^2 / R^2 would be 0 / 0.
  const Case cases[] = {
      {"lens: within 0.00001 of the centre nothing moves", lens({}), {0.000005f, 0}, {0.000005f, 0}, 0},
      {"lens: on the rim nothing moves", lens({}), {100, 0}, {100, 0}, 0},
      {"lens: the push is diagonal whatever the direction", lens({}), {-30, 40}, {-25, 45}, 1e-4f},
      {"lens: amplitude 0", lens({.m_lensAmplitude = 0}), {50, 0}, {50, 0}, 0},
      {"lens: negative amplitude", lens({.m_lensAmplitude = -1}), {50, 0}, {50, 0}, 0},
      {"lens: radius 0", lens({.m_lensRadius = 0}), {0, 0}, {0, 0}, 0},
      {"lens: negative radius", lens({.m_lensRadius = -50}), {10, 0}, {10, 0}, 0},
      {"ripple: distance 50 in any direction",
       Adding<RippleDeformerUI>(),
       {30, 40},
       {30.11986f, 40.11986f},
       1e-4f},
      {"ripple: radius 0",
       Adding<RippleDeformerUI>([](RippleDeformerUI& d) { d.RippleRadius(0); }),
       {0, 0},
       {0, 0},
       0},
      {"ripple: negative radius",
       Adding<RippleDeformerUI>([](RippleDeformerUI& d) { d.RippleRadius(-5); }),
       {0, 0},
       {0, 0},
       0},
      {"twirl: far away the turn has almost faded (0.055 radians)",
       twirl({}),
       {200, 0},
       {199.69816f, -10.98385f},
       1e-3f},
      {"twirl: next to the centre the turn is almost 3 radians",
       twirl({}),
       {0.001f, 0},
       {-0.00098999f, -0.00014112f},
       1e-7f},
      {"twirl: about its own centre",
       twirl({.m_twirlPosition = {10, 20}}),
       {110, 20},
       {55.03506f, -69.28518f},
       1e-3f},
      {"twirl: radius 0 turns nothing, not even the centre into NaN",
       twirl({.m_twirlRadius = 0}),
       {0, 0},
       {0, 0},
       0},
      {"twirl: radius 0 leaves other points too", twirl({.m_twirlRadius = 0}), {50, 25}, {50, 25}, 0},
      {"twirl: radius 0 about a centre of its own",
       twirl({.m_twirlRadius = 0, .m_twirlPosition = {10, 20}}),
       {10, 20},
       {10, 20},
       0},
      {"twirl: a radius whose square underflows", twirl({.m_twirlRadius = 1e-30f}), {0, 0}, {0, 0}, 0},
      {"noise: t enters the second coordinate as it is, S t the first",
       Adding<NoiseDeformerUI>([](NoiseDeformerUI& d) {
         // The point is the origin, so time alone decides the sample, at (1, 0.5). Amplitude 3 and
         // intensity -2 scale it by -6, and with vertical off y stays 0.
         d.LoadStoredValues({.m_animationTime = 0.5f,
                             .m_noiseSpeed = 2.0f,
                             .m_noiseAmplitude = 3.0f,
                             .m_noiseIntensity = -2.0f,
                             .m_vertical = false,
                             .m_isAnimable = false});
       }),
       {0, 0},
       {(noiseAtTime * 3.0f) * -2.0f, 0},
       1e-5f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Vector2D from[] = {k.from};
    const Shape point = MakePoints(from);
    const Vector2D to[] = {k.to};
    const MeshBuilder builder = Rewritten(k.add(Fresh()), point);
    ExpectMovedStream(point, builder, to, k.tolerance);
    // States outright that nothing became NaN or infinite, which is the main risk in the cases
    // with a zero radius or a point at the centre.
    EXPECT_TRUE(testing::AllFinite(builder.vertices()));
  }
}

TEST_F(DeformersTest, TheFinishedMeshFormGivesWhatTheBuilderFormGives) {
  // Spans (-40, -30) to (50, 30), so the two forms are compared on negative coordinates as well as
  // positive ones.
  const Shape grid = MakeGrid(3, 2, {-40.0f, -30.0f}, {30.0f, 30.0f});
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    ImageDeformer& deformer = kind.moving(Fresh());
    MeshBuilder builder;
    grid.FillInto(builder);
    Mesh mesh;
    // The mesh has to be written before the builder is modified. Afterwards it would start from
    // vertices already moved, and be deformed twice.
    builder.WriteTo(mesh);
    deformer.ModifyMesh(builder);
    deformer.ModifyMesh(mesh);
    const MeshBuilder fromMesh(mesh);
    // The vertex comparison below is given no end for the second range, so the counts must agree
    // before it runs.
    ASSERT_EQ(fromMesh.vertexCount(), builder.vertexCount());
    EXPECT_TRUE(
        std::equal(builder.vertices().begin(), builder.vertices().end(), fromMesh.vertices().begin()));
    EXPECT_TRUE(std::equal(builder.triangleIndices().begin(), builder.triangleIndices().end(),
                           fromMesh.triangleIndices().begin(), fromMesh.triangleIndices().end()));
  }
}

// Compares three routes to one result: the modern generation, the legacy generation and calls made
// by hand. Since each deformer starts from the positions the one before left, a different order
// would generally give different vertices.
TEST_F(DeformersTest, DeformersOnOneGraphicWorkInComponentOrderOnEachOthersOutput) {
  const Shape grid = MakeGrid(4, 3, {-60.0f, -40.0f}, {25.0f, 25.0f});
  ShapeGraphic& modern = AddGraphic(grid);
  SceneObject& legacyObject = Fresh();
  ShapeGraphic& legacy = legacyObject.AddComponent<ShapeGraphic>([&](ShapeGraphic& g) {
    g.shape = grid;
    // Set while the component is being added, so the graphic's first build already takes the
    // legacy route.
    g.SetUseLegacyMeshGeneration(true);
  });
  // The same chain, one deformer at a time on objects of their own, by hand.
  MeshBuilder expected;
  grid.FillInto(expected);
  // One loop feeds all three routes, so they receive the same deformers in the same order. The
  // by-hand call gets a fresh object each time and keeps working on the one builder.
  for (const Kind& kind : Kinds()) {
    kind.moving(*object);
    kind.moving(legacyObject);
    kind.moving(Fresh()).ModifyMesh(expected);
  }
  engine.RunFrame();  // at t = 0, the time the by-hand deformers keep

  // The 4 by 3 grid has 24 triangles, so 72 indices. The first deformer turns them into 72
  // vertices, and the later ones get a stream already and must not make it grow.
  ASSERT_EQ(modern.finalVertices().size(), grid.triangles.size()) << "a stream of a stream is as long";
  EXPECT_TRUE(std::equal(modern.finalVertices().begin(), modern.finalVertices().end(),
                         expected.vertices().begin(), expected.vertices().end()));
  EXPECT_EQ(legacy.finalVertices(), modern.finalVertices());
  EXPECT_EQ(legacy.finalIndices(), modern.finalIndices());
  EXPECT_TRUE(testing::AllFinite(modern.finalVertices()));
}

// A grid's points are shared by up to six triangles. Rewriting the grid must give, bit for bit, what
// rewriting its spread-out stream gives, where every triangle already has vertices of its own: the same
// vertices in the same order, whichever way the work is shared out.
TEST_F(DeformersTest, ASharedGridAndItsSpreadOutStreamRewriteToTheSameBits) {
  // 48 points serve 70 triangles with 210 corners, so a shared point is needed several times,
  // while the spread-out stream holds a separate copy for each corner.
  Shape grid = MakeGrid(7, 5, {-140.0f, -95.0f}, {41.0f, 37.5f});
  for (std::size_t i = 0; i < grid.vertices.size(); ++i) {
    // A different z and uv1 on each point lets a mix-up be seen: uv1 shows when a corner got its
    // data from the wrong point, and z shows when a depth was not flattened.
    grid.vertices[i].position.z = 3.0f + static_cast<float>(i);  // flattened either way
    grid.vertices[i].uv1 = {static_cast<float>(i), 0.5f, 0.25f, 1.0f};
  }
  MeshBuilder spread;
  grid.FillInto(spread);
  std::vector<MeshVertex> stream;
  // Copies one vertex per triangle corner out of the grid, then makes those 210 vertices the
  // builder's whole content. The stream is kept unchanged, as the comparison at the end of the
  // loop reads it.
  spread.CopyTriangleStreamTo(stream);
  spread.ReplaceWithTriangleStream(stream);
  ASSERT_TRUE(spread.IsTriangleStream());

  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    ImageDeformer& deformer = kind.moving(Fresh());
    const MeshBuilder fromGrid = Rewritten(deformer, grid);
    // A copy for each kind, because ModifyMesh works in place and the next deformer must start
    // from the undeformed stream.
    MeshBuilder fromStream = spread;
    deformer.ModifyMesh(fromStream);

    ASSERT_EQ(fromGrid.vertexCount(), static_cast<std::int32_t>(grid.triangles.size()));
    ASSERT_EQ(fromStream.vertexCount(), fromGrid.vertexCount());
    // Comparing bytes is stricter than == on floats: 0.0 and -0.0 are equal as numbers but differ
    // here. The counts checked just above keep the read within both buffers.
    EXPECT_EQ(0, std::memcmp(fromGrid.vertices().data(), fromStream.vertices().data(),
                             fromGrid.vertices().size_bytes()));
    EXPECT_TRUE(std::equal(fromGrid.triangleIndices().begin(), fromGrid.triangleIndices().end(),
                           fromStream.triangleIndices().begin(), fromStream.triangleIndices().end()));
    EXPECT_TRUE(fromGrid.IsTriangleStream());
    // Guards against an empty success: if a deformer moved nothing, both results would agree
    // without testing its algorithm.
    EXPECT_NE(fromGrid.vertices()[0].position.x, stream[0].position.x) << "the settings move vertices";
  }
}

TEST_F(DeformersTest, PropertiesStartAtTheDefaultsAndOnlyStoreWhatIsWritten) {
  // The graphic is there just to be watched: it shows at the end whether any setter marked its
  // vertices dirty.
  ShapeGraphic& graphic = AddGraphic(SmallGrid());
  auto& noise = Add<NoiseDeformerUI>();
  auto& ripple = Add<RippleDeformerUI>();
  auto& twirl = Add<TwirlDeformerUI>();
  auto& wave = Add<WaveDeformerUI>();
  engine.RunFrame();
  noise.NoiseOffset(0.0f);  // the frame above copied the clock (0) in; be explicit
  ripple.RippleOffset(0.0f);
  wave.WaveOffset(0.0f);

  struct FloatProperty {
    const char* name;
    float defaultValue;
    std::function<float()> get;
    std::function<void(float)> set;
  };
  // Each row pairs one getter with its setter, so one loop can check start value, write and read
  // back for all of them. The lambdas refer to the components above, which have to outlive the
  // table.
  const FloatProperty floats[] = {
      {"NoiseOffset", 0, [&] { return noise.NoiseOffset(); }, [&](float v) { noise.NoiseOffset(v); }},
      {"NoiseSpeed", 2, [&] { return noise.NoiseSpeed(); }, [&](float v) { noise.NoiseSpeed(v); }},
      {"NoiseFrquency", 2, [&] { return noise.NoiseFrquency(); }, [&](float v) { noise.NoiseFrquency(v); }},
      {"NoiseAmplitude", 1, [&] { return noise.NoiseAmplitude(); },
       [&](float v) { noise.NoiseAmplitude(v); }},
      {"NoiseIntensity", 1, [&] { return noise.NoiseIntensity(); },
       [&](float v) { noise.NoiseIntensity(v); }},
      {"RippleOffset", 0, [&] { return ripple.RippleOffset(); }, [&](float v) { ripple.RippleOffset(v); }},
      {"RippleSpeed", 1, [&] { return ripple.RippleSpeed(); }, [&](float v) { ripple.RippleSpeed(v); }},
      {"RippleAmplitude", 1, [&] { return ripple.RippleAmplitude(); },
       [&](float v) { ripple.RippleAmplitude(v); }},
      {"RippleFrequency", 1, [&] { return ripple.RippleFrequency(); },
       [&](float v) { ripple.RippleFrequency(v); }},
      {"RippleRadius", 100, [&] { return ripple.RippleRadius(); }, [&](float v) { ripple.RippleRadius(v); }},
      {"RippleIntensity", 1, [&] { return ripple.RippleIntensity(); },
       [&](float v) { ripple.RippleIntensity(v); }},
      {"TwirlRadius", 100, [&] { return twirl.TwirlRadius(); }, [&](float v) { twirl.TwirlRadius(v); }},
      {"TwirlAngle", 30, [&] { return twirl.TwirlAngle(); }, [&](float v) { twirl.TwirlAngle(v); }},
      {"TwirlIntensity", 1, [&] { return twirl.TwirlIntensity(); },
       [&](float v) { twirl.TwirlIntensity(v); }},
      {"WaveOffset", 0, [&] { return wave.WaveOffset(); }, [&](float v) { wave.WaveOffset(v); }},
      {"WaveSpeed", 2, [&] { return wave.WaveSpeed(); }, [&](float v) { wave.WaveSpeed(v); }},
      {"WaveFrequency", 2, [&] { return wave.WaveFrequency(); }, [&](float v) { wave.WaveFrequency(v); }},
      {"WaveAmplitude", 1, [&] { return wave.WaveAmplitude(); }, [&](float v) { wave.WaveAmplitude(v); }},
      {"WaveIntensity", 1, [&] { return wave.WaveIntensity(); }, [&](float v) { wave.WaveIntensity(v); }},
  };
  struct BoolProperty {
    const char* name;
    std::function<bool()> get;
    std::function<void(bool)> set;
  };
  const BoolProperty bools[] = {
      {"NoiseHorizontal", [&] { return noise.NoiseHorizontal(); }, [&](bool v) { noise.NoiseHorizontal(v); }},
      {"NoiseVertical", [&] { return noise.NoiseVertical(); }, [&](bool v) { noise.NoiseVertical(v); }},
      {"noise isAnimable", [&] { return noise.isAnimable(); }, [&](bool v) { noise.isAnimable(v); }},
      {"ripple isAnimable", [&] { return ripple.isAnimable(); }, [&](bool v) { ripple.isAnimable(v); }},
      {"WaveHorizontal", [&] { return wave.WaveHorizontal(); }, [&](bool v) { wave.WaveHorizontal(v); }},
      {"WaveVertical", [&] { return wave.WaveVertical(); }, [&](bool v) { wave.WaveVertical(v); }},
      {"wave isAnimable", [&] { return wave.isAnimable(); }, [&](bool v) { wave.isAnimable(v); }},
  };

  // The frame above has cleared the mark. Without this check, the one at the end could not tell a
  // setter's mark from an older one.
  ASSERT_FALSE(graphic.verticesDirty());
  for (const FloatProperty& p : floats) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.get(), p.defaultValue);
    // A negative value shows that nothing is clamped, and -3.5 has an exact binary form, so == is
    // a fair comparison.
    p.set(-3.5f);
    EXPECT_EQ(p.get(), -3.5f);
    p.set(std::numeric_limits<float>::quiet_NaN());
    // NaN is not equal to itself, so EXPECT_EQ would fail here even when the value was stored as
    // given.
    EXPECT_TRUE(std::isnan(p.get())) << "no check of the value";
  }
  for (const BoolProperty& p : bools) {
    SCOPED_TRACE(p.name);
    // All the flags start as true, so writing false is the change that proves the setter works.
    EXPECT_TRUE(p.get());
    p.set(false);
    EXPECT_FALSE(p.get());
  }
  EXPECT_EQ(ripple.RipplePosition(), (Vector2D{0, 0}));
  ripple.RipplePosition({3, -4});
  EXPECT_EQ(ripple.RipplePosition(), (Vector2D{3, -4}));
  EXPECT_EQ(twirl.TwirlPosition(), (Vector2D{0, 0}));
  twirl.TwirlPosition({-5, 6});
  EXPECT_EQ(twirl.TwirlPosition(), (Vector2D{-5, 6}));
  EXPECT_FALSE(graphic.verticesDirty()) << "no property marks anything";
}

// The values are given by position, so this also pins the order in which each StoredValues
// declares its fields. Each number differs from the others in its set, so two swapped fields
// cannot go unnoticed.
TEST_F(DeformersTest, StoredValuesReachTheSameFieldsAsTheProperties) {
  auto& noise = Add<NoiseDeformerUI>([](NoiseDeformerUI& d) {
    // The two axis flags have opposite values, so a swap of horizontal and vertical would show.
    // The wave case uses them the other way round.
    d.LoadStoredValues({1.5f, 2.5f, 3.5f, 4.5f, 5.5f, false, true, false});
  });
  EXPECT_EQ(noise.NoiseOffset(), 1.5f);
  EXPECT_EQ(noise.NoiseSpeed(), 2.5f);
  EXPECT_EQ(noise.NoiseFrquency(), 3.5f);
  EXPECT_EQ(noise.NoiseAmplitude(), 4.5f);
  EXPECT_EQ(noise.NoiseIntensity(), 5.5f);
  EXPECT_FALSE(noise.NoiseHorizontal());
  EXPECT_TRUE(noise.NoiseVertical());
  EXPECT_FALSE(noise.isAnimable());

  auto& ripple = Add<RippleDeformerUI>([](RippleDeformerUI& d) {
    d.LoadStoredValues({1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, {7.5f, 8.5f}, false});
  });
  EXPECT_EQ(ripple.RippleOffset(), 1.5f);
  EXPECT_EQ(ripple.RippleSpeed(), 2.5f);
  EXPECT_EQ(ripple.RippleAmplitude(), 3.5f);
  EXPECT_EQ(ripple.RippleFrequency(), 4.5f);
  EXPECT_EQ(ripple.RippleRadius(), 5.5f);
  EXPECT_EQ(ripple.RippleIntensity(), 6.5f);
  EXPECT_EQ(ripple.RipplePosition(), (Vector2D{7.5f, 8.5f}));
  EXPECT_FALSE(ripple.isAnimable());

  auto& twirl = Add<TwirlDeformerUI>([](TwirlDeformerUI& d) {
    // Twirl has neither a time nor an animation flag, so its set starts with the radius and ends
    // with the position.
    d.LoadStoredValues({1.5f, 2.5f, 3.5f, {4.5f, 5.5f}});
  });
  EXPECT_EQ(twirl.TwirlRadius(), 1.5f);
  EXPECT_EQ(twirl.TwirlAngle(), 2.5f);
  EXPECT_EQ(twirl.TwirlIntensity(), 3.5f);
  EXPECT_EQ(twirl.TwirlPosition(), (Vector2D{4.5f, 5.5f}));

  auto& wave = Add<WaveDeformerUI>([](WaveDeformerUI& d) {
    d.LoadStoredValues({1.5f, 2.5f, 3.5f, 4.5f, 5.5f, true, false, false});
  });
  EXPECT_EQ(wave.WaveOffset(), 1.5f);
  EXPECT_EQ(wave.WaveSpeed(), 2.5f);
  EXPECT_EQ(wave.WaveFrequency(), 3.5f);
  EXPECT_EQ(wave.WaveAmplitude(), 4.5f);
  EXPECT_EQ(wave.WaveIntensity(), 5.5f);
  EXPECT_TRUE(wave.WaveHorizontal());
  EXPECT_FALSE(wave.WaveVertical());
  EXPECT_FALSE(wave.isAnimable());
}

}  // namespace
}  // namespace quillora
