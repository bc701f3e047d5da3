/*
 * Runs the picker inside a small engine scene and checks what one frame of its ray step does to
 * its result, marker, line and event. The fixture builds the scene; a test then changes the aim,
 * the texture or a setting, runs frames and reads the outcome back from the picker, marker and
 * line. The ray step happens only in RunFrame, so a change to the inputs shows after the next
 * frame, while PUBLIC_ActiveDisable acts at once. A listener on the picker's event counts
 * successful picks in the fixture's counter.
 */
#include "colour_picking/color_picker_vr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/engine.h"
#include "engine/scene3d/scene3d_test_scene.h"
#include "platform/collider.h"
#include "platform/image_texture.h"
#include "platform/line_renderer.h"
#include "platform/material.h"
#include "platform/mesh_collider.h"
#include "platform/renderer3d.h"
#include "platform/scene_object.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

using quillora::BoxCollider;
using quillora::DestroyComponent;
using quillora::Engine;
using quillora::ImageTexture;
using quillora::LineRenderer;
using quillora::Material;
using quillora::MeshCollider;
using quillora::MeshRenderer3D;
using quillora::RgbaColour;
using quillora::RgbaColour32;
using quillora::SceneObject;
using quillora::Vector3D;

// The tests write their expected pixel indices out by hand for this size, for example 0.75 * 4 =
// 3, so a new size means new expectations.
constexpr int kSide = 4;

// Pixel (x, y) of the palette: red 40 * x + 20, green 40 * y + 20, blue 200, opaque.
RgbaColour PalettePixel(int x, int y) {
  // The colour differs for each pixel, so a wrong index shows up as a wrong colour: pixel (3, 1)
  // is (140, 60, 200). The largest channel made this way is 40 * 3 + 20 = 140, which fits the
  // byte.
  return RgbaColour32(static_cast<std::uint8_t>(40 * x + 20), static_cast<std::uint8_t>(40 * y + 20), 200,
                      255)
      .ToColour();
}

// Compares with a tolerance because the positions come out of float ray and transform arithmetic.
// Picked colours are compared exactly instead, since both sides go through the same byte-to-float
// conversion.
void ExpectNear(Vector3D actual, Vector3D expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// The picker at the origin looking along +z; a textured quad 5 units ahead (the hit at picker position
// (x, y) has texture coordinate ((x + 1) / 2, (y + 1) / 2)); a marker under a moved and scaled parent;
// a line. Every test also shows that the picker logs nothing.
class ColorPickerVRTest : public ::testing::Test {
 public:  // the case tables below act on the fixture from lambdas
  ColorPickerVRTest() {
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) palette->SetPixel(x, y, PalettePixel(x, y));
    }
    // The fixture keeps its own reference to the palette, so tests can repaint its pixels later
    // and the next pick sees the new colour.
    material->SetMainTexture(palette);
    target = &screen().CreateObject("target");
    quillora::testing::AddQuadCollider(*target, {0, 0, 5});
    targetRenderer = &quillora::testing::AddQuadRenderer(*target, material);

    SceneObject& markerParent = screen().CreateObject("marker parent");
    // The offset and scale tell world from local placement: a marker whose local x were set to 0.5
    // would stand at world x 10 + 2 * 0.5 = 11, and the position check would fail.
    markerParent.transform().localPosition = {10, 0, 0};
    markerParent.transform().localScale = {2, 2, 2};
    marker = &markerParent.CreateChild("marker").AddComponent<MeshRenderer3D>();
    line = &screen().CreateObject("line").AddComponent<LineRenderer>();

    pickerObject = &screen().CreateObject("picker");
    picker = &pickerObject->AddComponent<ColorPickerVR>([&](ColorPickerVR& p) {
      p.Pointer = marker;
      p.PointerLine = line;
      // A layer mask with only bit 0 set. The target passes it until a test moves it to another
      // layer.
      p.AllowedLayers = 1u;
      p.Event.emplace();
      // Counts invocations in the fixture, so a test can tell one pick per frame from a pick that
      // signals only on change.
      p.Event->AddListener([this] { ++events; });
    });
  }
  // Runs after the test body but before the members are destroyed, so the check covers what was
  // logged up to here and not the engine's teardown.
  ~ColorPickerVRTest() override { EXPECT_TRUE(log.texts().empty()); }

  quillora::Screen& screen() { return engine.screen(); }
  // Resets z to 0 and leaves the rotation alone, so the ray still runs along +z unless a test has
  // turned the picker.
  void AimFrom(float x, float y) { pickerObject->transform().localPosition = {x, y, 0}; }
  bool markerShown() const { return marker->enabled(); }
  bool lineShown() const { return line->enabled(); }

  // Declared before the engine, so it is built first and destroyed last and outlives everything
  // the engine owns.
  quillora::testing::LogCapture log;
  Engine engine{{std::make_shared<quillora::ManualFrameClock>()}};
  std::shared_ptr<ImageTexture> palette = std::make_shared<ImageTexture>(kSide, kSide, "palette");
  std::shared_ptr<Material> material = std::make_shared<Material>("palette material");
  // Plain pointers into the engine's screen; the fixture frees none of them. The rejection test
  // replaces target and targetRenderer in each round, so code run there has to read them afresh.
  SceneObject* target = nullptr;
  MeshRenderer3D* targetRenderer = nullptr;
  MeshRenderer3D* marker = nullptr;
  LineRenderer* line = nullptr;
  SceneObject* pickerObject = nullptr;
  ColorPickerVR* picker = nullptr;
  int events = 0;
};

TEST_F(ColorPickerVRTest, StartsWithTheDocumentedSettings) {
  // Built without a scene object or engine, which shows that the defaults and both calls below
  // need neither.
  ColorPickerVR fresh;
  EXPECT_TRUE(fresh.ColorPickerActivated);
  EXPECT_FALSE(fresh.Pointer);
  EXPECT_FLOAT_EQ(fresh.pointerYOffset, 0.15f);
  EXPECT_FALSE(fresh.PointerLine);
  EXPECT_EQ(fresh.AllowedLayers, 0u);
  EXPECT_EQ(fresh.Result, (RgbaColour{0, 0, 0, 0}));
  EXPECT_TRUE(fresh.IncludeAlphaChannel);
  EXPECT_FALSE(fresh.Event.has_value());
  EXPECT_FALSE(fresh.pickerInput);
  EXPECT_EQ(ColorPickerVR::kHelpTexts[0].second, "Pointer object that will visualize the picked color");
  EXPECT_EQ(ColorPickerVR::kHelpTexts[4].second,
            "Mostly used for external source - enable/disable the variable for picking the color");

  fresh.PUBLIC_VRInputRequest(true);
  EXPECT_TRUE(fresh.pickerInput);
  fresh.Result = {0.1f, 0.2f, 0.3f, 0.4f};
  EXPECT_EQ(fresh.PUBLIC_GetColor(), (RgbaColour{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST_F(ColorPickerVRTest, WithNoAllowedLayersNothingIsEverHit) {
  picker->AllowedLayers = 0;
  // The request is on, so only the empty mask can be what prevents a pick.
  picker->pickerInput = true;
  for (int frame = 0; frame < 3; ++frame) {
    engine.RunFrame();
    EXPECT_FALSE(markerShown());
    EXPECT_FALSE(lineShown());
  }
  EXPECT_EQ(picker->Result, RgbaColour{});
  EXPECT_EQ(events, 0);
}

// Each test of the hit that fails hides the marker and the line, keeps Result and invokes nothing.
TEST_F(ColorPickerVRTest, RejectedHitsHideMarkerAndLine) {
  struct Case {
    std::string name;
    std::function<void(ColorPickerVRTest&)> spoil;
  };
  // The quad reaches from -1 to 1, so aiming from x = 3 passes beside it. Layer 2 corresponds to
  // mask value 4, which the picker's mask 1 does not contain.
  const std::vector<Case> cases{
      {"no hit", [](ColorPickerVRTest& t) { t.AimFrom(3, 0); }},
      {"layer not allowed", [](ColorPickerVRTest& t) { t.target->SetLayer(2); }},
      {"box collider only",
       [](ColorPickerVRTest& t) {
         DestroyComponent(*t.target->FindComponent<MeshCollider>());
         t.target->AddComponent<BoxCollider>();
       }},
      {"no renderer", [](ColorPickerVRTest& t) { DestroyComponent(*t.targetRenderer); }},
      {"material without main texture",
       [](ColorPickerVRTest& t) {
         DestroyComponent(*t.targetRenderer);
         quillora::testing::AddQuadRenderer(*t.target, std::make_shared<Material>());
       }},
      {"own material without texture",
       [](ColorPickerVRTest& t) { t.targetRenderer->ownMaterial().SetMainTexture(nullptr); }},
      {"first renderer destroyed this frame, a textured one after it",
       [](ColorPickerVRTest& t) {
         // The textured renderer added next would give a valid colour, yet the hit has to be
         // rejected: the pick does not move on from a destroyed first renderer to a later one.
         DestroyComponent(*t.targetRenderer);
         quillora::testing::AddQuadRenderer(*t.target, t.material);
       }},
      {"first mesh collider destroyed this frame, a live one after it",
       [](ColorPickerVRTest& t) {
         DestroyComponent(*t.target->FindComponent<MeshCollider>());
         quillora::testing::AddQuadCollider(*t.target, {0, 0, 5});
       }},
      {"first renderer has no texture",
       [](ColorPickerVRTest& t) {
         DestroyComponent(*t.targetRenderer);
         // A line renderer also counts as a renderer and has no texture here. The pick must not
         // search past it for the textured quad renderer added behind it.
         t.target->AddComponent<LineRenderer>();
         quillora::testing::AddQuadRenderer(*t.target, t.material);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undo the previous case: a fresh target with a fresh renderer.
    quillora::DestroyObject(*target);
    material->SetMainTexture(palette);
    target = &screen().CreateObject("target");
    quillora::testing::AddQuadCollider(*target, {0, 0, 5});
    targetRenderer = &quillora::testing::AddQuadRenderer(*target, material);
    // Needed after the case that aims beside the target, as the picker itself is kept from round
    // to round.
    AimFrom(0, 0);
    picker->pickerInput = true;
    // An accepted pick first, so that marker and line are on and Result holds a real colour.
    // Without this frame the checks after the spoiling could pass on leftovers of the previous
    // round. A failing ASSERT ends the whole test, not just the round.
    engine.RunFrame();
    ASSERT_TRUE(markerShown());
    ASSERT_TRUE(lineShown());
    const RgbaColour before = picker->Result;
    const int eventsBefore = events;

    c.spoil(*this);
    engine.RunFrame();
    EXPECT_FALSE(markerShown());
    EXPECT_FALSE(lineShown());
    EXPECT_EQ(picker->Result, before);
    EXPECT_EQ(events, eventsBefore);
  }
}

TEST_F(ColorPickerVRTest, AnAcceptedHitWithoutRequestDrawsTheLineOnly) {
  AimFrom(0.5f, -0.5f);
  // Switched on by hand so that the check below proves the picker hides it, rather than finding it
  // hidden already.
  marker->SetEnabled(true);
  engine.RunFrame();
  EXPECT_TRUE(lineShown());
  EXPECT_FALSE(markerShown());
  ExpectNear(line->position(0), {0.5f, -0.5f, 0});
  // The line runs from the picker to the hit point, and the quad lies at z = 5.
  ExpectNear(line->position(1), {0.5f, -0.5f, 5});
  EXPECT_EQ(picker->Result, RgbaColour{});
  EXPECT_EQ(line->startColour(), RgbaColour::White());
  EXPECT_EQ(events, 0);
}

TEST_F(ColorPickerVRTest, AnAcceptedHitWithRequestPicksTintsAndSignalsEveryFrame) {
  AimFrom(0.5f, -0.5f);  // uv (0.75, 0.25): pixel (3, 1)
  picker->PUBLIC_VRInputRequest(true);
  for (int frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(frame);
    engine.RunFrame();
    EXPECT_TRUE(lineShown());
    EXPECT_TRUE(markerShown());
    // The marker floats above the hit by the default pointerYOffset, so y is -0.5 + 0.15 = -0.35
    // in world space.
    ExpectNear(marker->sceneObject().worldPosition(), {0.5f, -0.5f + 0.15f, 5});
    EXPECT_EQ(picker->Result, PalettePixel(3, 1));
    EXPECT_EQ(picker->PUBLIC_GetColor(), PalettePixel(3, 1));
    EXPECT_EQ(marker->ownMaterial().mainColour(), PalettePixel(3, 1));
    EXPECT_EQ(line->startColour(), PalettePixel(3, 1));
    EXPECT_EQ(line->endColour(), PalettePixel(3, 1));
    // The colour stays the same over these frames, so the count growing by one per frame shows
    // that the event fires on each pick and not only on a new colour.
    EXPECT_EQ(events, frame);
  }
  // The hit object's shared material is never written.
  EXPECT_EQ(material->mainColour(), RgbaColour::White());

  // Dropping the request hides the marker and stops the event, but the ray still hits, so the line
  // stays.
  picker->PUBLIC_VRInputRequest(false);
  engine.RunFrame();
  EXPECT_FALSE(markerShown());
  EXPECT_TRUE(lineShown());
  EXPECT_EQ(events, 3);
}

TEST_F(ColorPickerVRTest, ThePickerLooksAlongItsTurnedForwardAxis) {
  pickerObject->transform().localPosition = {0.1f, 0.5f, 10};
  pickerObject->transform().localRotation = quillora::Rotation3D::Euler(0, 180, 0);  // looking along -z
  picker->pickerInput = true;
  engine.RunFrame();
  ExpectNear(line->position(0), {0.1f, 0.5f, 10});
  ExpectNear(line->position(1), {0.1f, 0.5f, 5});
  // The quad is now hit from its other side, but the texture coordinate still follows the
  // position: x gives 1.1 / 2 * 4 = 2.2, pixel 2, and y gives 1.5 / 2 * 4 = 3, pixel 3.
  EXPECT_EQ(picker->Result, PalettePixel(2, 3));
}

// Pixel index = (int)(uv * size), clamped into the texture by the pixel read.
TEST_F(ColorPickerVRTest, TextureCoordinatesMapToClampedPixelIndices) {
  struct Case {
    std::string name;
    float uvScale;  // the collider's uv0 are scaled by this around 0
    float x, y;     // where the picker stands
    int px, py;
  };
  // Neighbouring cases expect different pixels, so a missed hit that left the old Result standing
  // would fail; keep that when adding or reordering. "Just below" gives 2.9996 and 1.9996, which
  // truncate to 2 and 1 where rounding would give 3 and 2. With scale 3, 0.75 becomes 2.25 and
  // index 9, clamped to 3; wrapping would read pixel 1.
  const std::vector<Case> cases{
      {"centre", 1, 0, 0, 2, 2},
      {"just below a pixel edge", 1, 0.4998f, -0.0002f, 2, 1},
      {"exactly 1 reads the last column and row", 1, 1, 1, 3, 3},
      {"exactly 0 reads the first", 1, -1, -1, 0, 0},
      {"beyond 1 reads the edge", 3, 0.5f, 0.5f, 3, 3},
      {"below 0 reads the edge", -1, 0, 0.5f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new mesh per case, so the scales do not multiply up from one case to the next.
    auto mesh = quillora::testing::MakeQuadMesh();
    std::vector<quillora::Vector4D> uvs(mesh->uvs(0).begin(), mesh->uvs(0).end());
    for (auto& uv : uvs) uv = {uv.x * c.uvScale, uv.y * c.uvScale, 0, 0};
    mesh->SetUvs(0, uvs);
    // Only the collider's mesh changes, not the renderer's, so the expected pixels hold only if
    // the coordinate comes from the collider.
    target->FindComponent<MeshCollider>()->SetMesh(mesh);
    AimFrom(c.x, c.y);
    picker->pickerInput = true;
    engine.RunFrame();
    EXPECT_EQ(picker->Result, PalettePixel(c.px, c.py));
  }
}

TEST_F(ColorPickerVRTest, AlphaIsKeptOrSetToOne) {
  // The picker stands at the origin and reads pixel (2, 2). Alpha 0 makes the two settings differ:
  // kept it stays 0, otherwise it becomes 1.
  palette->SetPixel32(2, 2, RgbaColour32(10, 20, 30, 0));
  for (bool includeAlpha : {true, false}) {
    SCOPED_TRACE(includeAlpha);
    picker->IncludeAlphaChannel = includeAlpha;
    picker->pickerInput = true;
    engine.RunFrame();
    const RgbaColour pixel = RgbaColour32(10, 20, 30, 0).ToColour();
    EXPECT_EQ(picker->Result, (RgbaColour{pixel.r, pixel.g, pixel.b, includeAlpha ? 0.0f : 1.0f}));
  }
}

TEST_F(ColorPickerVRTest, ActiveDisableWithoutArgumentTogglesAndHides) {
  picker->pickerInput = true;
  engine.RunFrame();
  ASSERT_TRUE(markerShown());
  ASSERT_TRUE(lineShown());

  picker->PUBLIC_ActiveDisable();
  EXPECT_FALSE(picker->ColorPickerActivated);
  EXPECT_FALSE(markerShown());
  EXPECT_FALSE(lineShown());
  // Repainted while the picker is off, so a pick that still ran would turn Result white.
  palette->SetPixel(2, 2, {1, 1, 1, 1});
  engine.RunFrames(2);  // switched off: no ray step at all
  EXPECT_FALSE(markerShown());
  EXPECT_FALSE(lineShown());
  EXPECT_EQ(picker->Result, PalettePixel(2, 2));
  EXPECT_EQ(events, 1);

  picker->PUBLIC_ActiveDisable();
  EXPECT_TRUE(picker->ColorPickerActivated);
  EXPECT_FALSE(markerShown());  // nothing else happens until the next hit
  engine.RunFrame();
  EXPECT_TRUE(markerShown());
  EXPECT_TRUE(lineShown());
  EXPECT_EQ(picker->Result, (RgbaColour{1, 1, 1, 1}));
  EXPECT_EQ(events, 2);
}

TEST_F(ColorPickerVRTest, ActiveDisableWithArgument) {
  picker->pickerInput = true;
  engine.RunFrame();
  picker->PUBLIC_ActiveDisable(true);  // already on: changes nothing
  EXPECT_TRUE(picker->ColorPickerActivated);
  EXPECT_TRUE(markerShown());
  EXPECT_TRUE(lineShown());

  picker->PUBLIC_ActiveDisable(false);
  EXPECT_FALSE(picker->ColorPickerActivated);
  EXPECT_FALSE(markerShown());
  EXPECT_FALSE(lineShown());
  engine.RunFrame();
  EXPECT_FALSE(markerShown());
  EXPECT_EQ(events, 1);

  // While off, the drawing switches are the screen's: the ray step leaves them alone.
  line->SetEnabled(true);
  // With an empty mask a running ray step would hide the line, so a line still shown proves that
  // the step was skipped.
  picker->AllowedLayers = 0;
  engine.RunFrame();
  EXPECT_TRUE(lineShown());
}

// An unreadable texture has no pixel to give: the pick changes nothing and says nothing, while the line
// and the marker still follow the hit.
TEST_F(ColorPickerVRTest, AnUnreadableTextureStopsThePick) {
  palette->SetReadable(false);
  picker->pickerInput = true;
  engine.RunFrame();
  EXPECT_TRUE(lineShown());
  EXPECT_TRUE(markerShown());
  EXPECT_EQ(picker->Result, RgbaColour{});
  EXPECT_EQ(marker->ownMaterial().mainColour(), RgbaColour::White());
  EXPECT_EQ(line->startColour(), RgbaColour::White());
  EXPECT_EQ(events, 0);
}

TEST_F(ColorPickerVRTest, WorksWithoutMarkerLineOrEvent) {
  picker->Pointer = nullptr;
  picker->PointerLine = nullptr;
  picker->Event.reset();
  picker->pickerInput = true;
  engine.RunFrame();
  EXPECT_EQ(picker->Result, PalettePixel(2, 2));

  // A marker or line destroyed behind the picker's back counts as absent.
  picker->Pointer = marker;
  picker->PointerLine = line;
  DestroyComponent(*marker);
  DestroyComponent(*line);
  // A new colour separates this pick from the first one, whose Result would otherwise satisfy the
  // check.
  palette->SetPixel(2, 2, {0, 1, 0, 1});
  engine.RunFrame();
  EXPECT_EQ(picker->Result, (RgbaColour{0, 1, 0, 1}));
}

TEST_F(ColorPickerVRTest, WarmFramesAllocateNothing) {
  picker->pickerInput = true;
  // Lets one-time allocations happen before the counter starts.
  engine.RunFrames(2);
  quillora::testing::AllocationCounter counter;
  for (int frame = 0; frame < 5; ++frame) {
    // Alternates so that both paths are measured, with and without a pick. Frames 0, 2 and 4 pick,
    // which with the two warm-up frames makes the 5 events expected below.
    picker->pickerInput = frame % 2 == 0;
    engine.RunFrame();
  }
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(events, 5);
}

}  // namespace
