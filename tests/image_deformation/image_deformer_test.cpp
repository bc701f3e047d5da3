/*
 * Checks what the deformers share: pools that reuse objects and vertex lists, and the base class
 * that finds a graphic, marks it for rebuilding and rewrites its mesh. In the pool tests Get hands
 * out an owning handle, Release takes it back, and countAll tells reuse from creation. The list
 * pool belongs to the whole process, so tests that need a new list drain it first and give
 * everything back. The deformer tests use a shift of one unit as a visible effect and read dirty
 * marks, vertex counts and positions, through engine frames or direct calls.
 */
#include "image_deformation/image_deformer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "deformer_test_support.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/scene_object.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

using testing::DeformerTest;
using testing::MakeGrid;
using testing::PoolAccess;
using testing::Shape;
using testing::ShapeGraphic;
using testing::VertexListPool;

// Kept in one place because both pools must report a second release in the same words.
constexpr const char* kAlreadyReleased =
    "Internal error. Trying to destroy object that is already released to pool.";

// A deformer that moves every vertex one unit to the right, so a test sees whether it ran.
class ShiftDeformer : public ImageDeformer {
 public:
  using ImageDeformer::graphic;
  using ImageDeformer::ModifyMesh;
  // Counts before handing over to RewriteAsTriangleStream, so calls goes up even when the deformer
  // is switched off and the vertices are left alone.
  void ModifyMesh(MeshBuilder& vh) override {
    ++calls;
    RewriteAsTriangleStream(vh, [](std::span<MeshVertex> verts) {
      for (MeshVertex& v : verts) v.position.x += 1.0f;
    });
  }
  int calls = 0;
};

// --- ObjectPool -----------------------------------------------------------------------------------------

struct Item {
  int value = 0;
};
using ItemPool = PoolAccess::ObjectPool<Item>;

// Both actions are null here, so the pool must work without them.
TEST(ObjectPoolTest, HandsOutTheObjectReleasedLastAndCreatesOnlyWhenNoneIsFree) {
  ItemPool pool(nullptr, nullptr);
  EXPECT_EQ(pool.countAll(), 0);

  std::unique_ptr<Item> a = pool.Get();
  std::unique_ptr<Item> b = pool.Get();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a.get(), b.get()) << "two objects out at once are two objects";
  EXPECT_EQ(pool.countAll(), 2);

  // Raw pointers remember which object is which, since the handles themselves are emptied by the
  // releases.
  Item* const first = a.get();
  Item* const second = b.get();
  pool.Release(std::move(a));
  pool.Release(std::move(b));
  EXPECT_EQ(pool.Get().get(), second) << "last in, first out";
  // The handle above went out of scope without a release: that object is simply gone.
  std::unique_ptr<Item> again = pool.Get();
  EXPECT_EQ(again.get(), first);
  EXPECT_EQ(pool.countAll(), 2) << "reused objects are not counted again";
  EXPECT_NE(pool.Get(), nullptr);
  // The first object is held by again and the second was destroyed with its handle, so nothing was
  // free and a third had to be made. The count never goes down: it tells how many were created,
  // not how many still exist.
  EXPECT_EQ(pool.countAll(), 3) << "the stack was empty";
}

TEST(ObjectPoolTest, RunsTheGetActionOnEveryObjectHandedOutAndTheReleaseActionOnEveryOneGivenBack) {
  std::vector<std::string> seen;
  ItemPool pool([&](Item& i) { seen.push_back("get " + std::to_string(i.value)); },
                [&](Item& i) {
                  // Records the value before resetting it, so the log shows 5 while the next Get
                  // sees 0. That tells the order of the two actions from the strings alone.
                  seen.push_back("release " + std::to_string(i.value));
                  i.value = 0;
                });
  std::unique_ptr<Item> item = pool.Get();
  item->value = 5;
  pool.Release(std::move(item));
  item = pool.Get();
  EXPECT_EQ(item->value, 0) << "the release action ran on the pooled object";
  EXPECT_EQ(seen, (std::vector<std::string>{"get 0", "release 5", "get 0"}));
}

TEST(ObjectPoolTest, ASecondReleaseOfTheSameHandleIsReportedAndNeverPutsTheObjectOnTheStackTwice) {
  int releases = 0;
  ItemPool pool(nullptr, [&](Item&) { ++releases; });
  testing::LogCapture log;

  std::unique_ptr<Item> item = pool.Get();
  Item* const object = item.get();
  pool.Release(std::move(item));
  EXPECT_TRUE(log.lines().empty());
  // The first release moved ownership into the pool, so item is now null and the pool has no
  // object to take.
  pool.Release(std::move(item));  // NOLINT(bugprone-use-after-move): the fault under test

  const std::vector<LogLine> lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_EQ(lines[0].text, kAlreadyReleased);
  EXPECT_EQ(lines[0].object, "");
  EXPECT_EQ(releases, 1);

  // Handed out once only: the next Get takes it, the one after must make a new object.
  std::unique_ptr<Item> x = pool.Get();
  std::unique_ptr<Item> y = pool.Get();
  EXPECT_EQ(x.get(), object);
  EXPECT_NE(y.get(), object);
  // One object from the first Get and one for y. Had the second release put the object back again,
  // y would have been the same object as x and the count would have stayed at 1.
  EXPECT_EQ(pool.countAll(), 2);
}

// --- ListPool -------------------------------------------------------------------------------------------

// The list pool is one for the whole process, and other tests may have left lists in it: take every free
// list out first, so the pool's next Get must create one.
std::vector<std::unique_ptr<std::vector<MeshVertex>>> DrainListPool() {
  std::vector<std::unique_ptr<std::vector<MeshVertex>>> held;
  const std::int32_t before = VertexListPool::countAll();
  // The count rises just when a list is created, and that happens when no free one is left. So the
  // loop ends right after the first creation, with the new list last in held.
  while (VertexListPool::countAll() == before) {
    held.push_back(VertexListPool::Get());
    // Without a limit, a pool whose count never rose would keep the test running for ever.
    if (held.size() > 1000) {
      ADD_FAILURE() << "the pool never makes a list";
      break;
    }
  }
  return held;
}

// Returns the drained lists instead of letting them be destroyed, so later tests find them free.
// After the moves the handles are null, and clear removes the empty entries.
void GiveBack(std::vector<std::unique_ptr<std::vector<MeshVertex>>>& held) {
  for (auto& list : held) VertexListPool::Release(std::move(list));
  held.clear();
}

TEST(ListPoolTest, GivesTheSameListBackEmptyWithItsStorageAndAllocatesNothingOnceWarm) {
  auto held = DrainListPool();  // the last one of these was just created
  const std::int32_t created = VertexListPool::countAll();

  std::unique_ptr<std::vector<MeshVertex>> list = std::move(held.back());
  held.pop_back();
  // Gives the list storage for 50 vertices, which the reuse below must find again.
  list->assign(50, MeshVertex{});
  std::vector<MeshVertex>* const identity = list.get();
  VertexListPool::Release(std::move(list));

  {
    // Covers one full round of Get, fill and Release. The fill stays within the 50 vertices
    // already reserved, so any allocation counted would come from the pool or from lost storage.
    testing::AllocationCounter allocations;
    list = VertexListPool::Get();
    ASSERT_EQ(list.get(), identity);
    EXPECT_TRUE(list->empty());
    EXPECT_GE(list->capacity(), 50u) << "emptied, not freed";
    list->assign(50, MeshVertex{});
    VertexListPool::Release(std::move(list));
    EXPECT_EQ(allocations.count(), 0u);
  }
  EXPECT_EQ(VertexListPool::countAll(), created);
  GiveBack(held);
}

TEST(ListPoolTest, ListsOutAtTheSameTimeAreDistinctAndEachIsCounted) {
  auto held = DrainListPool();
  // Nothing is free after the drain, so both Gets below must create a list and the count rises by
  // exactly 2.
  const std::int32_t before = VertexListPool::countAll();
  auto a = VertexListPool::Get();
  auto b = VertexListPool::Get();
  EXPECT_NE(a.get(), b.get());
  EXPECT_TRUE(a->empty());
  EXPECT_TRUE(b->empty());
  EXPECT_EQ(VertexListPool::countAll(), before + 2);
  VertexListPool::Release(std::move(a));
  VertexListPool::Release(std::move(b));
  GiveBack(held);
}

TEST(ListPoolTest, ReleasingAListTwiceWritesOneErrorLineOnTheSecondRelease) {
  testing::LogCapture log;
  // No drain is needed: it does not matter whether this list is new or reused, because only the
  // releases are checked.
  auto list = VertexListPool::Get();
  VertexListPool::Release(std::move(list));
  EXPECT_TRUE(log.texts().empty());
  VertexListPool::Release(std::move(list));  // NOLINT(bugprone-use-after-move): the fault under test
  EXPECT_EQ(log.texts(), (std::vector<std::string>{std::string("[error] ") + kAlreadyReleased}));
}

// --- The graphic, its dirty marks and the finished-mesh form ------------------------------------------

class ImageDeformerTest : public DeformerTest {};

TEST_F(ImageDeformerTest, EnableDisableAndAfterAnimationMarkTheGraphicsVerticesDirty) {
  ShapeGraphic& graphic = AddGraphic(MakeGrid(1, 1, {0.0f, 0.0f}, {10.0f, 10.0f}));
  ShiftDeformer& deformer = Add<ShiftDeformer>();
  EXPECT_EQ(deformer.graphic(), &graphic);
  // The first frame builds the mesh and clears the dirty mark, so a mark seen later comes from a
  // hook.
  engine.RunFrame();
  ASSERT_FALSE(graphic.verticesDirty());

  struct Hook {
    const char* name;
    std::function<void()> run;
    bool deformed;  // whether the rebuilt mesh carries the deformation
  };
  // The order matters: enable needs the disabled state left by the row before, and the last row
  // needs the deformer on again.
  const Hook hooks[] = {
      {"disable", [&] { deformer.SetEnabled(false); }, false},
      {"enable", [&] { deformer.SetEnabled(true); }, true},
      {"after animation", [&] { deformer.NotifyAnimationApplied(); }, true},
  };
  for (const Hook& hook : hooks) {
    SCOPED_TRACE(hook.name);
    const long builds = graphic.geometryUpdateCount();
    hook.run();
    EXPECT_TRUE(graphic.verticesDirty());
    engine.RunFrame();
    // Exactly one more build: the mark leads to a single rebuild in the next frame.
    EXPECT_EQ(graphic.geometryUpdateCount(), builds + 1);
    ASSERT_FALSE(graphic.finalVertices().empty());
    // Each build starts again from the shape, so the first x is 0 + 1 = 1 every time and the
    // shifts do not add up. One cell has 4 shared points, or 6 vertices once its two triangles are
    // spread out.
    EXPECT_EQ(graphic.finalVertices()[0].position.x, hook.deformed ? 1.0f : 0.0f);
    EXPECT_EQ(graphic.finalVertices().size(), hook.deformed ? 6u : 4u);
  }
}

TEST_F(ImageDeformerTest, WithoutAGraphicTheHooksMarkNothingAndAGraphicAddedLaterIsFound) {
  ShiftDeformer& deformer = Add<ShiftDeformer>();
  // Asking now, before there is a graphic, makes sure that a failed lookup is not remembered: the
  // same call must succeed further down.
  EXPECT_EQ(deformer.graphic(), nullptr);
  deformer.SetEnabled(false);
  deformer.SetEnabled(true);
  deformer.NotifyAnimationApplied();
  engine.RunFrame();

  ShapeGraphic& graphic = AddGraphic(MakeGrid(1, 1, {0.0f, 0.0f}, {10.0f, 10.0f}));
  EXPECT_EQ(deformer.graphic(), &graphic);
  engine.RunFrame();
  ASSERT_FALSE(graphic.verticesDirty());
  deformer.NotifyAnimationApplied();
  EXPECT_TRUE(graphic.verticesDirty());
}

TEST_F(ImageDeformerTest, OnceTheCachedGraphicIsDestroyedTheHooksLeaveItAloneAndTheNextGraphicIsFound) {
  ShapeGraphic& first = AddGraphic(MakeGrid(1, 1, {0.0f, 0.0f}, {10.0f, 10.0f}));
  ShiftDeformer& deformer = Add<ShiftDeformer>();
  // This call makes the deformer look its graphic up, so there is a cached one to lose.
  ASSERT_EQ(deformer.graphic(), &first);
  engine.RunFrame();

  DestroyComponent(first);
  // Must hold at once, while the destroyed graphic's memory has yet to be released by the next
  // frame.
  EXPECT_EQ(deformer.graphic(), nullptr);
  deformer.NotifyAnimationApplied();  // must not reach the destroyed graphic
  deformer.SetEnabled(false);
  deformer.SetEnabled(true);
  engine.RunFrame();  // the destroyed graphic's memory is released here

  ShapeGraphic& second = AddGraphic(MakeGrid(1, 1, {0.0f, 0.0f}, {10.0f, 10.0f}));
  EXPECT_EQ(deformer.graphic(), &second);
  engine.RunFrame();
  ASSERT_FALSE(second.verticesDirty());
  deformer.SetEnabled(false);
  EXPECT_TRUE(second.verticesDirty());
}

TEST_F(ImageDeformerTest, TheFinishedMeshFormRewritesTheMeshExactlyAsTheBuilderFormRewritesABuilder) {
  const Shape grid = MakeGrid(2, 1, {0.0f, 0.0f}, {10.0f, 10.0f});
  ShiftDeformer& deformer = Add<ShiftDeformer>();

  struct Case {
    const char* name;
    bool enabled;
  };
  for (const Case& k : {Case{"active", true}, Case{"switched off", false}}) {
    SCOPED_TRACE(k.name);
    deformer.SetEnabled(k.enabled);
    MeshBuilder builder;
    grid.FillInto(builder);
    Mesh mesh;
    // Written before either form runs, so both start from the same undeformed grid.
    builder.WriteTo(mesh);

    deformer.ModifyMesh(builder);
    deformer.ModifyMesh(mesh);

    const MeshBuilder fromMesh(mesh);
    // The 2 by 1 grid has 6 points and 4 triangles, so 12 vertices once rewritten and 6 when left
    // alone.
    EXPECT_EQ(fromMesh.vertexCount(), k.enabled ? 12 : 6);
    ASSERT_EQ(fromMesh.vertexCount(), builder.vertexCount());
    for (int i = 0; i < builder.vertexCount(); ++i) {
      EXPECT_EQ(fromMesh.vertices()[static_cast<std::size_t>(i)],
                builder.vertices()[static_cast<std::size_t>(i)])
          << i;
    }
    EXPECT_TRUE(std::equal(fromMesh.triangleIndices().begin(), fromMesh.triangleIndices().end(),
                           builder.triangleIndices().begin(), builder.triangleIndices().end()));
  }
  // Two cases with two calls each, one made directly and one through the mesh form.
  EXPECT_EQ(deformer.calls, 4) << "the mesh form goes through the builder form, active or not";
}

TEST_F(ImageDeformerTest, AGraphicOnTheLegacyGenerationIsDeformedThroughTheFinishedMeshForm) {
  const Shape grid = MakeGrid(3, 2, {0.0f, 0.0f}, {10.0f, 10.0f});
  ShapeGraphic& modern = AddGraphic(grid);
  Add<ShiftDeformer>();
  SceneObject& other = engine.screen().CreateObject("legacy");
  ShapeGraphic& legacy = other.AddComponent<ShapeGraphic>([&](ShapeGraphic& g) {
    g.shape = grid;
    g.SetUseLegacyMeshGeneration(true);
  });
  ShiftDeformer& legacyDeformer = other.AddComponent<ShiftDeformer>();
  engine.RunFrame();

  // One frame means one build, and the legacy route reaches the builder form once.
  EXPECT_EQ(legacyDeformer.calls, 1);
  // 6 cells times 2 triangles times 3 corners. The modern graphic must match it in vertices and
  // indices alike.
  EXPECT_EQ(legacy.finalVertices().size(), 36u);
  EXPECT_EQ(legacy.finalVertices(), modern.finalVertices());
  EXPECT_EQ(legacy.finalIndices(), modern.finalIndices());
}

}  // namespace
}  // namespace quillora
