/*
 * Tests when UiGraphic builds its mesh, what the mesh holds and how modifiers change it. A setter
 * or scene change marks the graphic dirty and the next engine frame rebuilds it after the
 * per-frame hooks, while UpdateGeometry builds at once; the build count tells these apart. During
 * a build, the vertex modifiers on the same object are called in component order, with either a
 * builder or a Mesh. AffineModifier and FrameProbe watch from inside the build and the frame hook.
 * The fixture runs one frame first, so tests start from a built graphic.
 */
#include "platform/ui_graphic.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/ui_test_scene.h"
#include "platform/image_texture.h"
#include "platform/mesh.h"
#include "platform/vertex_modifier.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

using CallLog = std::vector<std::string>;

// Maps every x to x * scale + offset when active, so the order of several modifiers shows in the result;
// writes "<label>:builder" or "<label>:mesh" for every call, active or not.
class AffineModifier : public UiBehaviour, public VertexModifier {
 public:
  std::string label;
  CallLog* log = nullptr;
  float scale = 1.0f;
  float offset = 0.0f;
  // Runs inside the graphic's build on each call, so a test can mark or rebuild the graphic at
  // that moment.
  std::function<void()> duringBuild;

  void ModifyMesh(MeshBuilder& builder) override {
    // Logged before the active test, so the log also shows calls made to a modifier that is
    // switched off.
    Called("builder");
    if (!IsActive()) return;
    for (MeshVertex& v : builder.vertices()) v.position.x = v.position.x * scale + offset;
  }
  void ModifyMesh(Mesh& mesh) override {
    Called("mesh");
    if (!IsActive()) return;
    // The positions are copied out, changed and written back with SetVertexPositions. The member
    // vector keeps its capacity, so a later build with no more vertices does not allocate here.
    positions_.assign(mesh.vertexPositions().begin(), mesh.vertexPositions().end());
    for (Vector3D& p : positions_) p.x = p.x * scale + offset;
    mesh.SetVertexPositions(positions_);
  }

 private:
  void Called(const char* form) {
    if (log != nullptr) log->push_back(label + ":" + form);
    // Calling an empty std::function throws, so the hook is optional only because of this test.
    if (duringBuild) duringBuild();
  }
  std::vector<Vector3D> positions_;
};

// Counts the frames it sees, with the graphic's build count at the time of its per-frame hook.
class FrameProbe : public ScriptComponent {
 public:
  UiGraphic* graphic = nullptr;
  // No build count is negative, so -1 means the hook has not run.
  long buildsSeenInFrameHook = -1;
  std::function<void()> onFrame;

 protected:
  void OnFrame() override {
    // Read before onFrame runs, so nothing the callback does can affect the recorded count.
    buildsSeenInFrameHook = graphic->geometryUpdateCount();
    if (onFrame) onFrame();
  }
};

class UiGraphicTest : public ::testing::Test, protected testing::UiTestScene {
 protected:
  void SetUp() override {
    object = &AddElement<UiGraphic>("Graphic", {100.0f, 50.0f, 200.0f, 100.0f});
    graphic = object->FindComponent<UiGraphic>();
    engine.RunFrame();  // the build that enabling asked for
  }
  AffineModifier& AddModifier(std::string label, float scale, float offset, bool enabled = true) {
    // The lambda takes the parameters by reference and moves the label out, so it has to run once,
    // before AddModifier returns.
    return object->AddComponent<AffineModifier>([&](AffineModifier& m) {
      m.label = std::move(label);
      m.log = &log;
      m.scale = scale;
      m.offset = offset;
      m.SetEnabled(enabled);
    });
  }
  // The x values in vertex order; for the fixture's 200 wide quad without modifiers they are 0, 0,
  // 200, 200.
  std::vector<float> FinalXs() const {
    std::vector<float> xs;
    for (const MeshVertex& v : graphic->finalVertices()) xs.push_back(v.position.x);
    return xs;
  }

  // Shared by the modifiers that AddModifier makes, so the order of calls between them can be
  // compared.
  CallLog log;
  SceneObject* object = nullptr;
  UiGraphic* graphic = nullptr;
};

TEST_F(UiGraphicTest, DefaultMeshIsOneQuadInTheColourDrawnWithTheWhiteTexture) {
  graphic->SetColour({1.0f, 0.0f, 0.5f, 0.25f});
  graphic->UpdateGeometry();

  // Channels round to the nearest step: 0.5 * 255 = 127.5 gives 128 and 0.25 * 255 = 63.75 gives
  // 64.
  const RgbaColour32 c(255, 0, 128, 64);
  const auto& v = graphic->finalVertices();
  ASSERT_EQ(v.size(), 4u);
  const Vector3D positions[] = {
      {0.0f, 0.0f, 0.0f}, {0.0f, 100.0f, 0.0f}, {200.0f, 100.0f, 0.0f}, {200.0f, 0.0f, 0.0f}};
  const Vector4D uvs[] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    MeshVertex expected;  // default normal, tangent and other channels
    expected.position = positions[i];
    expected.colour = c;
    expected.uv0 = uvs[i];
    EXPECT_EQ(v[i], expected);
  }
  // Two triangles that share the diagonal between vertices 0 and 2.
  EXPECT_EQ(graphic->finalIndices(), (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));

  const auto texture = graphic->mainTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture, graphic->whiteTexture());
  auto pixels = texture->GetPixels32();
  ASSERT_TRUE(pixels.ok());
  ASSERT_FALSE(pixels->empty());
  for (const RgbaColour32& p : *pixels) EXPECT_EQ(p, RgbaColour32(255, 255, 255, 255));

  // One white texture per engine, shared by its graphics.
  UiGraphic* other = AddElement<UiGraphic>("Other", {0, 0, 10, 10}).FindComponent<UiGraphic>();
  EXPECT_EQ(other->mainTexture(), texture);
}

TEST_F(UiGraphicTest, EveryModifierIsCalledInComponentOrderAndAppliesItsOwnActiveTest) {
  AddModifier("a", 2.0f, 0.0f);
  AddModifier("b", 10.0f, 0.0f, /*enabled=*/false);
  AddModifier("c", 1.0f, 1.0f);

  struct Case {
    bool legacy;
    const char* form;
  };
  for (const Case& k : {Case{false, "builder"}, Case{true, "mesh"}}) {
    SCOPED_TRACE(k.form);
    graphic->SetUseLegacyMeshGeneration(k.legacy);
    // Cleared after the mode is set, so the log holds just the build that follows.
    log.clear();
    graphic->UpdateGeometry();
    const std::string f = k.form;
    EXPECT_EQ(log, (CallLog{"a:" + f, "b:" + f, "c:" + f}));
    // a then c: 2x + 1 (c then a would give 2x + 2); b, switched off, leaves the mesh alone.
    EXPECT_EQ(FinalXs(), (std::vector<float>{1.0f, 1.0f, 401.0f, 401.0f}));
    EXPECT_EQ(graphic->finalIndices(), (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
  }

  // A modifier on a child object is not on the graphic's object and is never called.
  SceneObject& child = object->CreateChild("child");
  child.AddComponent<AffineModifier>([&](AffineModifier& m) {
    m.label = "child";
    m.log = &log;
  });
  log.clear();
  graphic->UpdateGeometry();
  // Three entries are a, b and c; a fourth would mean the child's modifier was called too.
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(UiGraphicTest, DirtyMarksInOneFrameMakeOneRebuildAfterTheFrameHooks) {
  FrameProbe& probe = object->AddComponent<FrameProbe>([&](FrameProbe& p) { p.graphic = graphic; });
  const long before = graphic->geometryUpdateCount();
  graphic->SetColour({0.5f, 0.5f, 0.5f, 1.0f});
  graphic->SetColour({0.25f, 0.5f, 0.5f, 1.0f});
  graphic->SetVerticesDirty();
  graphic->SetAllDirty();
  // A mark made in the frame hook still comes before that frame's rebuild, so it joins the earlier
  // marks instead of costing a second build.
  probe.onFrame = [&] { graphic->SetVerticesDirty(); };
  EXPECT_TRUE(graphic->verticesDirty());
  EXPECT_EQ(graphic->geometryUpdateCount(), before) << "marks only queue";

  engine.RunFrame();
  EXPECT_EQ(probe.buildsSeenInFrameHook, before) << "the rebuild comes after the per-frame hooks";
  EXPECT_EQ(graphic->geometryUpdateCount(), before + 1);
  EXPECT_FALSE(graphic->verticesDirty());
  // The second colour wins: 0.25 * 255 rounds to 64 and 0.5 * 255 to 128.
  EXPECT_EQ(graphic->finalVertices()[0].colour, RgbaColour32(64, 128, 128, 255));

  // Left in place, the hook would mark the graphic again in each frame and the count below would
  // rise.
  probe.onFrame = nullptr;
  engine.RunFrame();
  EXPECT_EQ(graphic->geometryUpdateCount(), before + 1) << "nothing dirty, nothing rebuilt";

  graphic->SetColour({0.25f, 0.5f, 0.5f, 1.0f});  // the same colour
  engine.RunFrame();
  EXPECT_EQ(graphic->geometryUpdateCount(), before + 1);
}

TEST_F(UiGraphicTest, AMarkMadeDuringTheRebuildWaitsForTheNextFrame) {
  AffineModifier& m = AddModifier("m", 1.0f, 0.0f);
  int marksLeft = 1;
  m.duringBuild = [&] {
    // The counter lets the first build mark the graphic and no later one. Without it each rebuild
    // would ask for another and the count would not settle at before + 2.
    if (marksLeft-- > 0) graphic->SetVerticesDirty();
  };
  engine.RunFrame();  // the modifier's arrival does not dirty the graphic; nothing to rebuild
  const long before = graphic->geometryUpdateCount();

  graphic->SetVerticesDirty();
  engine.RunFrame();
  EXPECT_EQ(graphic->geometryUpdateCount(), before + 1);
  EXPECT_TRUE(graphic->verticesDirty()) << "marked again inside its own rebuild";
  engine.RunFrame();
  EXPECT_EQ(graphic->geometryUpdateCount(), before + 2);
  engine.RunFrame();
  EXPECT_EQ(graphic->geometryUpdateCount(), before + 2);
}

TEST_F(UiGraphicTest, UpdateGeometryCalledFromInsideTheBuildIsIgnored) {
  AffineModifier& m = AddModifier("m", 1.0f, 0.0f);
  // The hook calls back into the build that is running it. Were the inner call not ignored, it
  // would reach the modifier again and recurse without end.
  m.duringBuild = [&] { graphic->UpdateGeometry(); };
  const long before = graphic->geometryUpdateCount();
  graphic->UpdateGeometry();
  EXPECT_EQ(graphic->geometryUpdateCount(), before + 1);
  // One entry shows that the modifier ran once; its form shows that a graphic uses the mesh path
  // unless told otherwise.
  EXPECT_EQ(log, (CallLog{"m:mesh"}));
}

TEST_F(UiGraphicTest, ASwitchedOffOrHiddenGraphicDrawsNothingUntilItComesBack) {
  struct Case {
    const char* name;
    std::function<void(bool on)> set;
  };
  const Case cases[] = {
      {"component switch", [&](bool on) { graphic->SetEnabled(on); }},
      {"object hidden", [&](bool on) { object->SetObjectActive(on); }},
      {"parent hidden", [&](bool on) { canvasObject->SetObjectActive(on); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case must start from a drawn quad, or the empty lists after switching off would prove
    // nothing.
    ASSERT_EQ(graphic->finalVertices().size(), 4u);
    k.set(false);
    EXPECT_TRUE(graphic->finalVertices().empty());
    EXPECT_TRUE(graphic->finalIndices().empty());
    const long builds = graphic->geometryUpdateCount();
    // The colour set while off is stored without a mark. It appears after the switch back on,
    // where the first vertex is expected to be green.
    graphic->SetColour({0.0f, 1.0f, 0.0f, 1.0f});
    graphic->UpdateGeometry();
    engine.RunFrame();
    EXPECT_EQ(graphic->geometryUpdateCount(), builds) << "an inactive graphic is neither marked nor built";
    EXPECT_TRUE(graphic->finalVertices().empty());

    k.set(true);  // switching on marks everything dirty
    EXPECT_TRUE(graphic->verticesDirty());
    engine.RunFrame();
    EXPECT_EQ(graphic->geometryUpdateCount(), builds + 1);
    ASSERT_EQ(graphic->finalVertices().size(), 4u);
    EXPECT_EQ(graphic->finalVertices()[0].colour, RgbaColour32(0, 255, 0, 255));
    // Back to white and rebuilt, so that green is a real change again in the next case.
    graphic->SetColour(RgbaColour::White());
    engine.RunFrame();
  }
}

TEST_F(UiGraphicTest, AResizedRectangleRebuildsTheMeshInTheNextFrame) {
  const long before = graphic->geometryUpdateCount();
  // The resize itself has to mark the graphic; nothing here calls SetVerticesDirty.
  graphic->rectLayout()->SetSizeRelativeToAnchors({50.0f, 20.0f});
  engine.RunFrame();
  EXPECT_EQ(graphic->geometryUpdateCount(), before + 1);
  EXPECT_EQ(FinalXs(), (std::vector<float>{0.0f, 0.0f, 50.0f, 50.0f}));
  // Vertex 1 is the corner straight above the origin, so its y is the new height.
  EXPECT_FLOAT_EQ(graphic->finalVertices()[1].position.y, 20.0f);
}

TEST_F(UiGraphicTest, PixelAdjustedRectSnapsToScreenPixelsOnlyWhenTheCanvasAsks) {
  RectLayout& layout = *graphic->rectLayout();
  layout.SetAnchoredPosition({10.3f, 20.6f});
  layout.SetSizeRelativeToAnchors({100.4f, 50.2f});

  struct Case {
    const char* name;
    bool pixelPerfect;
    float scale;
    float turnDegrees;
    Rectangle2D expected;  // local units
  };
  // Snapped corners are turned back into local units: divide by the scale, then subtract the
  // position. At scale 1, x is 10 - 10.3 = -0.3 and the width 111 - 10 = 101. At scale 2, x is 21
  // / 2 - 10.3 = 0.2 and the height (142 - 41) / 2 = 50.5. The edges of a turned rectangle do not
  // run along pixel rows, and it comes back unsnapped.
  const Case cases[] = {
      {"not asked", false, 1.0f, 0.0f, {0.0f, 0.0f, 100.4f, 50.2f}},
      // Corners at (10.3, 20.6) and (110.7, 70.8) snap to (10, 21) and (111, 71).
      {"scale 1", true, 1.0f, 0.0f, {-0.3f, 0.4f, 101.0f, 50.0f}},
      // Twice as many pixels: corners at (20.6, 41.2) and (221.4, 141.6) snap to (21, 41) and (221, 142).
      {"scale 2", true, 2.0f, 0.0f, {0.2f, -0.1f, 100.0f, 50.5f}},
      {"turned", true, 1.0f, 30.0f, {0.0f, 0.0f, 100.4f, 50.2f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case sets all three inputs, so nothing carries over from the one before.
    canvas->SetPixelPerfect(k.pixelPerfect);
    canvas->SetScaleFactor(k.scale);
    object->transform().localRotation = Rotation3D::Euler(0.0f, 0.0f, k.turnDegrees);
    const Rectangle2D r = graphic->pixelAdjustedRect();
    EXPECT_NEAR(r.x, k.expected.x, 1e-4f);
    EXPECT_NEAR(r.y, k.expected.y, 1e-4f);
    EXPECT_NEAR(r.width, k.expected.width, 1e-4f);
    EXPECT_NEAR(r.height, k.expected.height, 1e-4f);
    // The default mesh is built over the adjusted rectangle.
    graphic->UpdateGeometry();
    // Vertex 2 is the corner opposite the origin, so its x is the right edge: -0.3 + 101 = 100.7
    // at scale 1.
    EXPECT_NEAR(graphic->finalVertices()[2].position.x, k.expected.xMax(), 1e-4f);
  }
}

TEST_F(UiGraphicTest, CanvasChangesRebuildTheGraphicsBelowIt) {
  EXPECT_EQ(graphic->canvas(), canvas);
  const long before = graphic->geometryUpdateCount();
  canvas->SetPixelPerfect(true);
  engine.RunFrame();
  EXPECT_EQ(graphic->geometryUpdateCount(), before + 1);

  // Refused values change nothing and say why.
  testing::LogCapture capture;
  // Neither setter returns a status, so a refusal is seen through the unchanged value and one
  // logged error each, in call order.
  canvas->SetScaleFactor(0.0f);
  canvas->SetReferencePixelsPerUnit(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(canvas->scaleFactor(), 1.0f);
  EXPECT_EQ(canvas->referencePixelsPerUnit(), 100.0f);
  const auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_EQ(lines[0].object, "Canvas");
  EXPECT_NE(lines[0].text.find("scale factor 0 refused"), std::string::npos) << lines[0].text;
  EXPECT_NE(lines[1].text.find("reference pixels per unit nan refused"), std::string::npos) << lines[1].text;
}

TEST_F(UiGraphicTest, AGraphicWithoutCanvasOrRectangleStillBuilds) {
  SceneObject& loose = engine.screen().CreateObject("loose");
  UiGraphic& g = loose.AddComponent<UiGraphic>();
  EXPECT_EQ(g.canvas(), nullptr);
  EXPECT_EQ(g.rectLayout(), nullptr);
  g.UpdateGeometry();
  ASSERT_EQ(g.finalVertices().size(), 4u);
  // With no rectangle the quad has no size. Vertex 2 would be its far corner, so finding it at the
  // origin shows that width and height are both 0.
  EXPECT_EQ(g.finalVertices()[2].position, (Vector3D{0.0f, 0.0f, 0.0f}));
}

TEST_F(UiGraphicTest, AWarmRebuildAllocatesNothing) {
  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy" : "builder");
    graphic->SetUseLegacyMeshGeneration(legacy);
    // This modifier has no log, since building and storing log strings could allocate and spoil
    // the count.
    AffineModifier& m = object->AddComponent<AffineModifier>([](AffineModifier& a) { a.scale = 2.0f; });
    for (int i = 0; i < 4; ++i) {  // the toolkit's queues take turns, so each must grow once
      graphic->SetVerticesDirty();
      engine.RunFrame();
    }
    {
      // Counts in its own block, so that destroying the modifier afterwards is not included. Both
      // routes are covered: a direct UpdateGeometry and a marked graphic rebuilt by the frame.
      testing::AllocationCounter counter;
      graphic->UpdateGeometry();
      graphic->SetVerticesDirty();
      engine.RunFrame();
      EXPECT_EQ(counter.count(), 0u);
    }
    // Removed so that the second pass also runs with a single modifier.
    DestroyComponent(m);
    engine.RunFrame();
  }
}

}  // namespace
}  // namespace quillora
