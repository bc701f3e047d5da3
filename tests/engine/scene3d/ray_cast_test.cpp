/*
 * Checks ray casts against mesh and box colliders, then renderer materials, line positions and the
 * search for objects by tag. The ray tests share a fixture that casts through the engine's physics
 * into a single hit record. Most of them place the same two-by-two quad at known positions, so
 * distances and texture coordinates can be worked out by hand. A miss leaves the record as it was,
 * so its contents mean something only after a cast that returned true. Loops that set up colliders
 * for each case first destroy those of the case before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/engine.h"
#include "engine/scene3d/scene3d_test_scene.h"
#include "platform/collider.h"
#include "platform/line_renderer.h"
#include "platform/mesh_collider.h"
#include "platform/physics.h"
#include "platform/renderer3d.h"
#include "platform/scene_object.h"
#include "support/alloc_counter.h"

namespace quillora {
namespace {

using testing::AddQuadCollider;
using testing::MakeQuadMesh;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Serves both as the default ray length and as the coordinate in the "infinite" rows, which mean
// what they say only while kUnlimited is a real infinity.
constexpr float kInf = Physics3D::kUnlimited;
constexpr LayerMask kAll = 0xFFFFFFFFu;

class RayCast : public ::testing::Test {
 protected:
  SceneObject& Object(std::string name) { return engine.screen().CreateObject(std::move(name)); }
  // Writes into the fixture's shared record, so a later cast that hits replaces the earlier
  // result.
  bool Cast(Vector3D origin, Vector3D direction, float maxDistance = kInf, LayerMask layers = kAll) {
    return engine.physics().RayCast(origin, direction, maxDistance, layers, hit);
  }

  Engine engine{{std::make_shared<ManualFrameClock>()}};
  RayHit3D hit;
};

// Compares with a tolerance because rotation and scaling leave small rounding errors.
void ExpectNear(Vector3D actual, Vector3D expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Hits on the quad, placed in different ways; the texture coordinate is the barycentric mix of uv0.
TEST_F(RayCast, HitsTheQuadAtTheExpectedPointDistanceAndTextureCoordinate) {
  // The expected uv follows from the hit point in the quad's own space, ((x + 1) / 2, (y + 1) /
  // 2). In the "scaled" row the world point (1, -1) is (0.5, -0.5) locally, which gives (0.75,
  // 0.25).
  struct Case {
    std::string name;
    Vector3D position;
    Rotation3D rotation;
    Vector3D scale;
    Vector3D origin;
    Vector3D direction;
    Vector3D point;
    float distance;
    Vector2D uv;
  };
  // Distances are in world units whatever the length of the direction: (0, 0, 10) still gives 5.
  // In the "oblique ray" row, (0.75, 0, 3) reaches z = 4 after 4/3 of its length, at x = 1, so the
  // distance is sqrt(1 + 16). The "corner" and "from behind" rows require that edges and both
  // faces count as hits.
  const std::vector<Case> cases{
      {"centre", {0, 0, 5}, {}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, {0, 0, 5}, 5, {0.5f, 0.5f}},
      {"first triangle",
       {0, 0, 5},
       {},
       {1, 1, 1},
       {0.5f, -0.5f, 0},
       {0, 0, 1},
       {0.5f, -0.5f, 5},
       5,
       {0.75f, 0.25f}},
      {"second triangle",
       {0, 0, 5},
       {},
       {1, 1, 1},
       {-0.6f, 0.8f, 0},
       {0, 0, 1},
       {-0.6f, 0.8f, 5},
       5,
       {0.2f, 0.9f}},
      {"corner", {0, 0, 5}, {}, {1, 1, 1}, {1, 1, 0}, {0, 0, 1}, {1, 1, 5}, 5, {1, 1}},
      {"unnormalised direction", {0, 0, 5}, {}, {1, 1, 1}, {0, 0, 0}, {0, 0, 10}, {0, 0, 5}, 5, {0.5f, 0.5f}},
      {"from behind",
       {0, 0, 5},
       {},
       {1, 1, 1},
       {0.5f, 0.5f, 9},
       {0, 0, -1},
       {0.5f, 0.5f, 5},
       4,
       {0.75f, 0.75f}},
      {"scaled", {0, 0, 4}, {}, {2, 2, 1}, {1, -1, 0}, {0, 0, 1}, {1, -1, 4}, 4, {0.75f, 0.25f}},
      // Turned a quarter about y: local x runs along world -z.
      {"turned",
       {3, 0, 0},
       Rotation3D::Euler(0, 90, 0),
       {1, 1, 1},
       {0, 0.5f, -0.5f},
       {1, 0, 0},
       {3, 0.5f, -0.5f},
       3,
       {0.75f, 0.75f}},
      {"oblique ray",
       {0, 0, 4},
       {},
       {1, 1, 1},
       {0, 0, 0},
       {0.75f, 0, 3},
       {1, 0, 4},
       std::sqrt(17.0f),
       {1, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.screen().DestroyAll();
    SceneObject& quad = Object("quad");
    MeshCollider& collider = AddQuadCollider(quad, c.position);
    // Set after the collider was added, so the cast must use the transform as it stands now and
    // not as it was when the component was created.
    quad.transform().localRotation = c.rotation;
    quad.transform().localScale = c.scale;
    // Cleared so that values left by the previous case cannot satisfy the checks.
    hit = {};
    ASSERT_TRUE(Cast(c.origin, c.direction));
    ExpectNear(hit.point, c.point);
    EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
    EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-5f);
    EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-5f);
    EXPECT_TRUE(hit.collider.Is(&collider));
  }
}

TEST_F(RayCast, FollowsTheParentsOfTheColliderObject) {
  SceneObject& parent = Object("parent");
  parent.transform().localPosition = {0, 0, 2};
  parent.transform().localScale = {2, 2, 2};
  AddQuadCollider(parent.CreateChild("quad"), {0, 0, 1});  // world z = 2 + 2 * 1
  // The parent's scale makes the quad reach from -2 to 2, so world (1, 1) is local (0.5, 0.5) and
  // the uv is 0.75 on both axes. Ignoring the parent would give distance 1 and uv 1.
  ASSERT_TRUE(Cast({1, 1, 0}, {0, 0, 1}));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
  EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-5f);
  EXPECT_NEAR(hit.textureCoord.y, 0.75f, 1e-5f);
}

TEST_F(RayCast, OnlyLayersInTheMaskAreHit) {
  struct Case {
    int layer;
    LayerMask mask;
    bool hits;
  };
  // Layers 32 and -1 have no bit in the mask, so even kAll must miss them. The shifts use 1u
  // because layer 31 needs the top bit.
  const Case cases[] = {
      {0, 0, false},          {0, 1u, true},        {3, 1u << 3, true},
      {3, ~(1u << 3), false}, {31, 1u << 31, true}, {31, 0x7FFFFFFFu, false},
      {32, kAll, false},      {-1, kAll, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "layer " << c.layer << " mask " << c.mask);
    engine.screen().DestroyAll();
    AddQuadCollider(Object("quad"), {0, 0, 5}, c.layer);
    EXPECT_EQ(Cast({0, 0, 0}, {0, 0, 1}, kInf, c.mask), c.hits);
  }
}

// The nearest hit wins whatever the order of the objects; a collider filtered out by the mask does not
// hide one behind it.
TEST_F(RayCast, ReportsTheNearestHitOfSeveral) {
  // Object a is always created before b, and the flag swaps which of them carries the near quad. A
  // cast that simply kept the first or the last hit would fail one of the two passes.
  for (bool nearFirst : {true, false}) {
    SCOPED_TRACE(nearFirst ? "near object first" : "far object first");
    engine.screen().DestroyAll();
    SceneObject& a = Object("a");
    SceneObject& b = Object("b");
    MeshCollider& nearCollider = AddQuadCollider(nearFirst ? a : b, {0, 0, 3});
    MeshCollider& farCollider = AddQuadCollider(nearFirst ? b : a, {0, 0, 7});
    ASSERT_TRUE(Cast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(hit.collider.Is(&nearCollider));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-5f);

    // Mask 1u admits only layer 0, where the far quad was left.
    nearCollider.sceneObject().SetLayer(4);
    ASSERT_TRUE(Cast({0, 0, 0}, {0, 0, 1}, kInf, 1u));
    EXPECT_TRUE(hit.collider.Is(&farCollider));
  }
}

TEST_F(RayCast, NearestTriangleOfOneMeshWins) {
  auto mesh = std::make_shared<Mesh>();
  // Two quads' worth of triangles in one mesh: the far one listed first.
  const std::vector<Vector3D> positions{{-1, -1, 8}, {1, -1, 8}, {0, 1, 8},
                                        {-1, -1, 2}, {1, -1, 2}, {0, 1, 2}};
  // Each triangle has one uv at all its corners, so the mix is the same wherever it is hit and (1,
  // 1) can only come from the near triangle.
  const std::vector<Vector4D> uvs{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
                                  {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}};
  const std::vector<std::uint32_t> triangles{0, 1, 2, 3, 4, 5};
  mesh->SetVertexPositions(positions);
  mesh->SetUvs(0, uvs);
  mesh->SetTriangles(triangles);
  Object("mesh").AddComponent<MeshCollider>([&](MeshCollider& c) { c.SetMesh(mesh); });
  ASSERT_TRUE(Cast({0, 0, 0}, {0, 0, 1}));
  EXPECT_NEAR(hit.distance, 2.0f, 1e-5f);
  EXPECT_EQ(hit.textureCoord, (Vector2D{1, 1}));
}

TEST_F(RayCast, MissesLeaveTheHitAsItWas) {
  AddQuadCollider(Object("quad"), {0, 0, 5});
  // A collider without a mesh takes part in every cast below and must be passed over.
  Object("no mesh").AddComponent<MeshCollider>();
  struct Case {
    std::string name;
    Vector3D origin;
    Vector3D direction;
    float maxDistance;
  };
  // Some rows sit just past a limit: the quad's edge is at x = 1 and its distance is 5, so 1.01
  // and 4.99 barely miss. The NaN and infinite rows must end as plain misses, without a partly
  // written hit.
  const std::vector<Case> cases{
      {"pointing away", {0, 0, 0}, {0, 0, -1}, kInf},
      {"beside the quad", {1.01f, 0, 0}, {0, 0, 1}, kInf},
      {"parallel to the quad", {-5, 0, 5}, {1, 0, 0}, kInf},
      {"too short", {0, 0, 0}, {0, 0, 1}, 4.99f},
      {"negative length", {0, 0, 0}, {0, 0, 1}, -1},
      {"NaN length", {0, 0, 0}, {0, 0, 1}, kNaN},
      {"NaN origin", {kNaN, 0, 0}, {0, 0, 1}, kInf},
      {"infinite origin", {0, 0, -kInf}, {0, 0, 1}, kInf},
      {"NaN direction", {0, 0, 0}, {0, kNaN, 1}, kInf},
      {"infinite direction", {0, 0, 0}, {0, 0, kInf}, kInf},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hit = {};
    // A value no cast here would produce, so that both a written distance and a reset to the
    // default show up.
    hit.distance = 42.0f;
    EXPECT_FALSE(Cast(c.origin, c.direction, c.maxDistance));
    EXPECT_EQ(hit.distance, 42.0f);
    EXPECT_FALSE(hit.collider);
  }
  EXPECT_TRUE(Cast({0, 0, 0}, {0, 0, 1}, 5.0f));  // exactly as long as needed
}

// What is switched off, hidden or destroyed is passed through to the collider behind it.
TEST_F(RayCast, SkipsInactiveObjectsDisabledAndDestroyedColliders) {
  struct Case {
    std::string name;
    // Plain function pointers, so the lambdas below cannot capture; what they need comes in as the
    // parent object and the near collider.
    void (*hide)(SceneObject& holder, MeshCollider& collider);
  };
  const std::vector<Case> cases{
      {"object inactive", [](SceneObject&, MeshCollider& c) { c.sceneObject().SetObjectActive(false); }},
      {"parent inactive", [](SceneObject& holder, MeshCollider&) { holder.SetObjectActive(false); }},
      {"collider switched off", [](SceneObject&, MeshCollider& c) { c.SetEnabled(false); }},
      {"collider destroyed", [](SceneObject&, MeshCollider& c) { DestroyComponent(c); }},
      {"object destroyed", [](SceneObject&, MeshCollider& c) { DestroyObject(c.sceneObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.screen().DestroyAll();
    SceneObject& holder = Object("holder");
    MeshCollider& nearCollider = AddQuadCollider(holder.CreateChild("near"), {0, 0, 3});
    MeshCollider& farCollider = AddQuadCollider(Object("far"), {0, 0, 6});
    // No frame runs before the cast, so each change must take effect at once. The near collider
    // may be destroyed here and is not used afterwards.
    c.hide(holder, nearCollider);
    ASSERT_TRUE(Cast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(hit.collider.Is(&farCollider));
  }
}

TEST_F(RayCast, HitsBoxCollidersFromOutsideOnly) {
  SceneObject& box = Object("box");
  box.transform().localPosition = {0, 0, 5};
  box.transform().localRotation = Rotation3D::Euler(0, 0, 45);
  box.transform().localScale = {2, 2, 2};
  BoxCollider& collider = box.AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({1, 1, 1}); });
  ASSERT_TRUE(Cast({0, 0, 0}, {0, 0, 1}));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);  // front face at 5 - 2 * 0.5
  EXPECT_TRUE(hit.collider.Is(&collider));
  // A box hit carries the default texture coordinate, as only meshes supply uvs.
  EXPECT_EQ(hit.textureCoord, (Vector2D{}));
  // Turned 45 degrees about z: its corner reaches sqrt(2) from the axis.
  EXPECT_TRUE(Cast({1.4f, 0, 0}, {0, 0, 1}));
  // The corner is at about 1.4142 on the x axis, so 1.4 still hits and 1.42 does not. An unturned
  // box would end at x = 1 and miss both.
  EXPECT_FALSE(Cast({1.42f, 0, 0}, {0, 0, 1}));
  EXPECT_FALSE(Cast({0, 0, 5}, {0, 0, 1}));  // from inside

  // A zero scale has no inverse, so a ray cannot be taken into the box's space; the result has to
  // be a miss.
  box.transform().localScale = {2, 0, 2};
  EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, 1}));  // flattened to nothing
}

TEST_F(RayCast, WarmRayCastsAllocateNothing) {
  for (int i = 0; i < 20; ++i) {
    SceneObject& parent = Object("parent " + std::to_string(i));
    AddQuadCollider(parent.CreateChild("quad"), {0, 0, 5.0f + static_cast<float>(i)});
  }
  // The first cast may set up storage that later ones reuse, so it runs before counting starts.
  ASSERT_TRUE(Cast({0, 0, 0}, {0, 0, 1}));
  ::quillora::testing::AllocationCounter counter;
  for (int i = 0; i < 10; ++i) Cast({0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(counter.count(), 0u);
}

// --- Renderers and their materials ---------------------------------------------------------------------

TEST(Renderer3DTest, OwnMaterialIsACopyMadeOnceThatLeavesTheSharedOneAlone) {
  Engine engine{{std::make_shared<ManualFrameClock>()}};
  auto texture = std::make_shared<ImageTexture>(2, 2);
  auto shared = std::make_shared<Material>("stone");
  shared->SetMainColour({0.2f, 0.4f, 0.6f, 1});
  shared->SetMainTexture(texture);
  SceneObject& a = engine.screen().CreateObject("a");
  SceneObject& b = engine.screen().CreateObject("b");
  MeshRenderer3D& first = testing::AddQuadRenderer(a, shared);
  MeshRenderer3D& second = testing::AddQuadRenderer(b, shared);
  EXPECT_EQ(first.drawnMaterial(), shared.get());
  EXPECT_FALSE(first.hasOwnMaterial());

  // The first call makes the copy and the renderer draws with it from then on; later calls return
  // the same object, so references to it stay good while the renderer lives.
  Material& own = first.ownMaterial();
  EXPECT_EQ(&first.ownMaterial(), &own);
  EXPECT_NE(&own, shared.get());
  EXPECT_EQ(own.name(), "stone");
  EXPECT_EQ(own.mainColour(), shared->mainColour());
  EXPECT_EQ(own.mainTexture(), texture);  // the texture is shared, not copied
  own.SetMainColour({1, 0, 0, 1});
  EXPECT_EQ(shared->mainColour(), (RgbaColour{0.2f, 0.4f, 0.6f, 1}));
  EXPECT_EQ(first.drawnMaterial(), &own);
  EXPECT_EQ(second.drawnMaterial(), shared.get());

  // Watches the copy without keeping it alive. The plain reference own must not be used once the
  // frame below has run.
  Ref<Material> ownRef(&own);
  DestroyObject(a);
  engine.RunFrame();  // releases the renderer and, with it, its own material
  EXPECT_FALSE(IsAlive(ownRef));
}

TEST(Renderer3DTest, OwnMaterialWithoutASharedOneIsADefaultMaterial) {
  Engine engine{{std::make_shared<ManualFrameClock>()}};
  auto& renderer = engine.screen().CreateObject("r").AddComponent<MeshRenderer3D>();
  // Nothing is drawn with until a material is asked for; the call to ownMaterial below is what
  // creates the white, untextured default.
  EXPECT_EQ(renderer.drawnMaterial(), nullptr);
  EXPECT_EQ(renderer.ownMaterial().mainColour(), RgbaColour::White());
  EXPECT_EQ(renderer.ownMaterial().mainTexture(), nullptr);
}

TEST(LineRendererTest, PositionsOutsideTheListAreRefused) {
  LineRenderer line;
  // A new line already has two positions, so the valid indices are 0 and 1, and 2 in the loop
  // below is the first one past the end.
  ASSERT_EQ(line.positionCount(), 2);
  EXPECT_TRUE(line.SetPosition(1, {1, 2, 3}));
  EXPECT_EQ(line.position(1), (Vector3D{1, 2, 3}));
  for (int index : {-1, 2, 100}) {
    EXPECT_FALSE(line.SetPosition(index, {9, 9, 9}));
    EXPECT_EQ(line.position(index), (Vector3D{}));
  }
  // A negative count empties the list instead of being ignored, after which even index 0 is
  // refused.
  line.SetPositionCount(-3);
  EXPECT_EQ(line.positionCount(), 0);
  EXPECT_FALSE(line.SetPosition(0, {1, 1, 1}));
}

TEST(SceneByTagTest, TheEngineListsLiveTaggedObjectsInTreeOrder) {
  Engine engine{{std::make_shared<ManualFrameClock>()}};
  SceneObject& a = engine.screen().CreateObject("a");
  SceneObject& child = a.CreateChild("child");
  SceneObject& b = engine.screen().CreateObject("b");
  SceneObject& gone = engine.screen().CreateObject("gone");
  for (SceneObject* o : {&a, &child, &b, &gone}) o->SetTag("Paint");
  DestroyObject(gone);
  EngineContext& context = engine;
  // Starts with a stale entry to show that the search replaces the list's contents and does not
  // append to them.
  std::vector<SceneObject*> found{&gone};
  context.FindObjectsWithTag("Paint", found);
  // Tree order puts a child directly after its parent, ahead of the next root object. The
  // destroyed object is left out although no frame has run since.
  EXPECT_EQ(found, (std::vector<SceneObject*>{&a, &child, &b}));
  // Tags are compared with case, and a search that finds nothing still clears the earlier results.
  context.FindObjectsWithTag("paint", found);
  EXPECT_TRUE(found.empty());
}

}  // namespace
}  // namespace quillora
