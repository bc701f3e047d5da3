// The noise, ripple and wave deformers follow the engine's clock while animated and stand still otherwise.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "deformer_test_support.h"
#include "image_deformation/lens_deformer_ui.h"
#include "image_deformation/noise_deformer_ui.h"
#include "image_deformation/ripple_deformer_ui.h"
#include "image_deformation/twirl_deformer_ui.h"
#include "image_deformation/wave_deformer_ui.h"
#include "platform/scene_object.h"

namespace quillora {
namespace {

using testing::MakeGrid;
using testing::Shape;
using testing::ShapeGraphic;

// The phase property of each animated deformer.
template <class D>
struct Phase;
// The primary template has no body, so a deformer without a specialization here fails to compile
// instead of running the tests without a phase.
template <>
struct Phase<NoiseDeformerUI> {
  static float Get(const NoiseDeformerUI& d) { return d.NoiseOffset(); }
  static void Set(NoiseDeformerUI& d, float t) { d.NoiseOffset(t); }
};
template <>
struct Phase<RippleDeformerUI> {
  static float Get(const RippleDeformerUI& d) { return d.RippleOffset(); }
  static void Set(RippleDeformerUI& d, float t) { d.RippleOffset(t); }
};
template <>
struct Phase<WaveDeformerUI> {
  static float Get(const WaveDeformerUI& d) { return d.WaveOffset(); }
  static void Set(WaveDeformerUI& d, float t) { d.WaveOffset(t); }
};

template <class D>
class AnimatedDeformerTest : public testing::DeformerTest {
 protected:
  // What a still deformer of the same kind makes of the grid at phase t.
  std::vector<MeshVertex> At(float t) {
    // The reference object has no graphic: the deformer is called directly on a builder filled
    // with the same grid. That leaves the tested graphic's mesh and its update count alone, so a
    // test can call this between frames.
    SceneObject& o = engine.screen().CreateObject("reference");
    D& still = o.AddComponent<D>([t](D& d) {
      d.isAnimable(false);
      Phase<D>::Set(d, t);
    });
    MeshBuilder builder;
    grid.FillInto(builder);
    still.ModifyMesh(builder);
    // The builder holds its own vertices, so they can still be copied out after the object is
    // gone.
    DestroyObject(o);
    return {builder.vertices().begin(), builder.vertices().end()};
  }
  void RunFrameAt(double t) {
    // Sets an absolute time rather than a step: t = 0.25 puts the clock at 100.25, and the
    // deformers see 0.25 as the time since the start.
    clock->Set(100.0 + t);  // the engine started at 100
    engine.RunFrame();
  }

  const Shape grid = MakeGrid(2, 2, {-50.0f, -50.0f}, {50.0f, 50.0f});
};

struct KindName {
  template <class D>
  static std::string GetName(int) {
    // Wave is the fallthrough, so a kind added to the type list needs its own branch here or it is
    // reported as Wave too.
    if constexpr (std::is_same_v<D, NoiseDeformerUI>) return "Noise";
    if constexpr (std::is_same_v<D, RippleDeformerUI>) return "Ripple";
    return "Wave";
  }
};
using AnimatedKinds = ::testing::Types<NoiseDeformerUI, RippleDeformerUI, WaveDeformerUI>;
TYPED_TEST_SUITE(AnimatedDeformerTest, AnimatedKinds, KindName);

// The fixture is a template, so its members are reached through this-> and its member templates
// need the extra template keyword.
TYPED_TEST(AnimatedDeformerTest, EveryFrameTakesTheClockAsItsPhaseAndRebuildsTheGraphic) {
  ShapeGraphic& graphic = this->AddGraphic(this->grid);
  TypeParam& deformer = this->template Add<TypeParam>();
  this->RunFrameAt(0.0);
  std::vector<MeshVertex> previous = graphic.finalVertices();

  // These times are exact in binary, also after 100 is added, so the phase can be compared with
  // EXPECT_EQ instead of a tolerance.
  for (const double t : {0.25, 0.5, 1.75, 3.0}) {
    SCOPED_TRACE(t);
    // Read just before the frame, so the check below demands exactly one rebuild per frame.
    const long builds = graphic.geometryUpdateCount();
    this->RunFrameAt(t);
    EXPECT_EQ(Phase<TypeParam>::Get(deformer), static_cast<float>(t));
    EXPECT_EQ(graphic.geometryUpdateCount(), builds + 1) << "the deformer marked its graphic";
    EXPECT_EQ(graphic.finalVertices(), this->At(static_cast<float>(t))) << "drawn at this frame's phase";
    EXPECT_NE(graphic.finalVertices(), previous);
    previous = graphic.finalVertices();
  }

  // A phase written meanwhile lasts only until the next frame.
  Phase<TypeParam>::Set(deformer, 42.0f);
  EXPECT_EQ(Phase<TypeParam>::Get(deformer), 42.0f);
  this->RunFrameAt(4.0);
  EXPECT_EQ(Phase<TypeParam>::Get(deformer), 4.0f);
}

TYPED_TEST(AnimatedDeformerTest, WithoutAnimationThePhaseStaysWhereItWasWrittenAndTheMeshStandsStill) {
  ShapeGraphic& graphic = this->AddGraphic(this->grid);
  TypeParam& deformer = this->template Add<TypeParam>([](TypeParam& d) {
    d.isAnimable(false);
    Phase<TypeParam>::Set(d, 0.3f);
  });
  this->RunFrameAt(0.0);
  const std::vector<MeshVertex> still = graphic.finalVertices();
  EXPECT_EQ(still, this->At(0.3f));

  const long builds = graphic.geometryUpdateCount();
  // The clock moves on for three frames, yet neither the phase nor the update count may follow it.
  for (const double t : {1.0, 2.0, 5.0}) this->RunFrameAt(t);
  EXPECT_EQ(Phase<TypeParam>::Get(deformer), 0.3f);
  EXPECT_EQ(graphic.geometryUpdateCount(), builds) << "nothing marked the graphic";

  // A still deformer does not mark the graphic, so the test does it by hand to force a rebuild.
  graphic.SetVerticesDirty();
  this->RunFrameAt(6.0);
  EXPECT_EQ(graphic.finalVertices(), still) << "rebuilt at the same phase";

  Phase<TypeParam>::Set(deformer, 0.9f);
  graphic.SetVerticesDirty();
  this->RunFrameAt(7.0);
  EXPECT_EQ(graphic.finalVertices(), this->At(0.9f)) << "the written phase sets the picture";

  // Switching the animation back on takes the clock again from the next frame.
  deformer.isAnimable(true);
  this->RunFrameAt(8.0);
  EXPECT_EQ(Phase<TypeParam>::Get(deformer), 8.0f);
}

TYPED_TEST(AnimatedDeformerTest, StepsOnlyWhileActiveAndJumpsToTheClockWhenActiveAgain) {
  ShapeGraphic& graphic = this->AddGraphic(this->grid);
  TypeParam& deformer = this->template Add<TypeParam>();
  this->RunFrameAt(1.0);
  EXPECT_EQ(Phase<TypeParam>::Get(deformer), 1.0f);

  deformer.SetEnabled(false);
  this->RunFrameAt(5.0);
  EXPECT_EQ(Phase<TypeParam>::Get(deformer), 1.0f);
  // The comparison covers the whole mesh: the plain grid has nine shared vertices, whereas the
  // deformed stream has 24.
  EXPECT_EQ(graphic.finalVertices(), this->grid.vertices) << "drawn without the deformation";

  deformer.SetEnabled(true);
  this->RunFrameAt(6.0);
  // The phase is read from the clock, not summed over active time: adding up only the last second
  // would give 2, not 6.
  EXPECT_EQ(Phase<TypeParam>::Get(deformer), 6.0f);
  EXPECT_EQ(graphic.finalVertices(), this->At(6.0f));

  // The same check with the whole object switched off instead of the component; the phase again
  // holds its last value, 6.
  this->object->SetObjectActive(false);
  this->RunFrameAt(7.0);
  EXPECT_EQ(Phase<TypeParam>::Get(deformer), 6.0f);
  this->object->SetObjectActive(true);
  this->RunFrameAt(8.0);
  EXPECT_EQ(Phase<TypeParam>::Get(deformer), 8.0f);
}

TYPED_TEST(AnimatedDeformerTest, WithoutAGraphicTheStepDoesNothing) {
  // Nothing here turns the animation off, so the phase stays at 0.7 only because the object
  // carries no graphic.
  TypeParam& deformer = this->template Add<TypeParam>([](TypeParam& d) { Phase<TypeParam>::Set(d, 0.7f); });
  this->RunFrameAt(3.0);
  this->RunFrameAt(4.0);
  EXPECT_EQ(Phase<TypeParam>::Get(deformer), 0.7f);
}

class StillDeformerTest : public testing::DeformerTest {};

TEST_F(StillDeformerTest, LensAndTwirlHaveNoPerFrameStep) {
  ShapeGraphic& graphic = AddGraphic(MakeGrid(2, 2, {-50.0f, -50.0f}, {50.0f, 50.0f}));
  Add<LensDeformerUI>();
  Add<TwirlDeformerUI>();
  // The first frame builds the mesh, so the count and vertices taken next describe a finished
  // picture.
  engine.RunFrame();
  const long builds = graphic.geometryUpdateCount();
  const std::vector<MeshVertex> drawn = graphic.finalVertices();
  // The clock advances 1.5 seconds in total, enough for a deformer that followed it to mark the
  // graphic again.
  for (int i = 1; i <= 3; ++i) {
    clock->Advance(0.5);
    engine.RunFrame();
  }
  EXPECT_EQ(graphic.geometryUpdateCount(), builds);
  EXPECT_EQ(graphic.finalVertices(), drawn);
}

}  // namespace
}  // namespace quillora
