/*
 * Pins down DeformableImage, a graphic that spreads its sprite over a grid of xDivisions by
 * yDivisions cells and draws that grid as its mesh. Setters store values, a frame or the enable
 * hook builds the grid, and the mesh and the vertex modifiers then work from its points. Unlike an
 * image that waits for a dirty mark, this one rebuilds each frame, so new division counts and
 * destroyed sprites take effect unannounced. Pointer tests go another way: they map a screen point
 * to a texel and compare its alpha with a threshold. The image does not own its sprites, so the
 * tests must keep them alive.
 */
#include "image_deformation/deformable_image.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/ui_test_scene.h"
#include "platform/image_texture.h"
#include "platform/mesh.h"
#include "platform/rect_layout.h"
#include "platform/script_component.h"
#include "platform/sprite.h"
#include "platform/vertex_modifier.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

using GridArray = DeformableImage::GridArray;

constexpr RgbaColour32 kOpaque{255, 255, 255, 255};
// Differs from the opaque colour in alpha alone, so blending the two columns changes nothing but
// the alpha that the hit tests compare.
constexpr RgbaColour32 kClear{255, 255, 255, 0};

// A texture whose columns are opaque where `opaque` says so and transparent elsewhere. Its edges clamp,
// so that a sample on the border of the texture sees the border texels alone.
std::shared_ptr<ImageTexture> MakeColumns(const std::string& name, int width, int height,
                                          const std::function<bool(int)>& opaque) {
  auto texture = std::make_shared<ImageTexture>(width, height, name);
  texture->SetWrapMode(TextureWrapMode::Clamp);
  // Texels are stored row by row, so column x of row y sits at y * width + x. The same columns
  // repeat in each row, which makes the height irrelevant to what a hit test finds.
  std::vector<RgbaColour32> pixels(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y * width + x)] = opaque(x) ? kOpaque : kClear;
  }
  EXPECT_TRUE(texture->SetPixels32(pixels).ok());
  texture->Apply();
  return texture;
}

// The caller holds the sprite's only lasting owner. An image is given a raw pointer and does not
// keep the sprite alive, so passing MakeSprite(...).get() directly would leave the image without a
// sprite by the next statement.
std::shared_ptr<Sprite> MakeSprite(std::shared_ptr<ImageTexture> texture, Rectangle2D rect,
                                   Vector4D padding = {}, Vector4D border = {},
                                   float pixelsPerUnit = 100.0f) {
  auto made = Sprite::Create(std::move(texture), {"sprite", rect, padding, border, pixelsPerUnit});
  EXPECT_TRUE(made.ok()) << made.error().message;
  return made.value();
}

// Scans the whole grid because a division of 0 by 0 may spoil inner points while the tests compare
// just a few by value. An empty grid counts as finite, so callers check the size separately.
bool AllFinite(const GridArray& points) {
  for (const Vector2D& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  }
  return true;
}

// Records what the graphic hands its modifiers.
class RecordingModifier : public UiBehaviour, public VertexModifier {
 public:
  // The graphic may reach a modifier through either overload. Counting them separately shows which
  // path was taken, and the vertex count taken here shows whether the grid was already in the
  // builder at that moment.
  void ModifyMesh(MeshBuilder& builder) override {
    ++builderCalls;
    vertexCount = builder.vertexCount();
  }
  void ModifyMesh(Mesh&) override { ++meshCalls; }

  int builderCalls = 0;
  int meshCalls = 0;
  std::int32_t vertexCount = 0;
};

// A 300 x 200 grid image at the canvas's origin, pivot at its bottom-left corner: its local coordinates
// are the screen's pixels.
class DeformableImageTest : public ::testing::Test, protected testing::UiTestScene {
 protected:
  void SetUp() override {
    object = &AddElement<DeformableImage>("Grid", {0.0f, 0.0f, 300.0f, 200.0f});
    image = object->FindComponent<DeformableImage>();
    layout = image->rectLayout();
    // One frame runs before each test, so the default 10 x 10 grid and the spriteless mesh already
    // exist and the dirty flag is down.
    engine.RunFrame();
  }

  std::shared_ptr<Sprite> AtlasSprite(Rectangle2D rect, Vector4D padding = {}, Vector4D border = {},
                                      float pixelsPerUnit = 100.0f) {
    return MakeSprite(atlas, rect, padding, border, pixelsPerUnit);
  }

  std::shared_ptr<ImageTexture> atlas = std::make_shared<ImageTexture>(512, 256, "atlas");
  SceneObject* object = nullptr;
  DeformableImage* image = nullptr;
  RectLayout* layout = nullptr;
};

// --- Grid and mesh -----------------------------------------------------------------------------------

TEST_F(DeformableImageTest, OneCellHasItsCornersAsVerticesAndTwoOppositeWoundTriangles) {
  const auto sprite = AtlasSprite({0.0f, 0.0f, 100.0f, 100.0f});
  image->sprite(sprite.get());
  image->xDivisions(1);
  image->yDivisions(1);
  image->SetColour({1.0f, 0.5f, 0.0f, 1.0f});
  engine.RunFrame();

  const auto& v = image->finalVertices();
  ASSERT_EQ(v.size(), 4u);
  // The points go along the bottom row and then along the top one, so index 2 is the top-left
  // corner. The plain rectangle drawn without a sprite goes round its edge instead, with the
  // top-right corner at index 2.
  const Vector3D corners[] = {{0, 0, 0}, {300, 0, 0}, {0, 200, 0}, {300, 200, 0}};
  // Texture coordinates are the point's fraction of the grid. They run from 0 to 1 even though
  // this sprite covers 100 x 100 texels of a 512 x 256 atlas.
  const Vector4D uvs[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}};
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(v[n].position, corners[n]);
    EXPECT_EQ(v[n].uv0, uvs[n]);
    EXPECT_EQ(v[n].colour, RgbaColour32(255, 128, 0, 255));
    MeshVertex expected;  // everything else stays the default vertex's
    expected.position = v[n].position;
    expected.colour = v[n].colour;
    expected.uv0 = v[n].uv0;
    EXPECT_EQ(v[n], expected);
  }
  // Both triangles share the diagonal from 1 to 2. The first runs counter-clockwise and the second
  // clockwise, and the exact index order is part of what is checked here.
  EXPECT_EQ(image->finalIndices(), (std::vector<std::uint32_t>{0, 1, 2, 1, 2, 3}));
  EXPECT_EQ(image->mainTexture(), atlas);
}

TEST_F(DeformableImageTest, GridPointsAreRowMajorFromTheBottomWithTwoTrianglesPerCell) {
  struct Case {
    std::int32_t x, y;
    std::size_t vertices, triangles;
  };
  // A grid of x by y cells has (x + 1) * (y + 1) points and 2 * x * y triangles: 3 x 2 gives 4 * 3
  // = 12 points and 12 triangles. The uneven cases would expose swapped axes, which 10 x 10
  // cannot.
  const Case cases[] = {
      {10, 10, 121, 200},  // the defaults
      {3, 2, 12, 12},
      {4, 1, 10, 8},
      {1, 5, 12, 10},
  };
  const auto sprite = AtlasSprite({0.0f, 0.0f, 100.0f, 100.0f});
  image->sprite(sprite.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " x " << c.y);
    image->xDivisions(c.x);
    image->yDivisions(c.y);
    engine.RunFrame();
    const auto& v = image->finalVertices();
    const auto& idx = image->finalIndices();
    ASSERT_EQ(v.size(), c.vertices);
    ASSERT_EQ(idx.size(), 3 * c.triangles);
    EXPECT_EQ(image->gridVertices()->size(), c.vertices);
    EXPECT_EQ(image->gridUVs()->size(), c.vertices);

    const float cw = 300.0f / static_cast<float>(c.x);
    const float ch = 200.0f / static_cast<float>(c.y);
    for (std::int32_t i = 0; i <= c.y; ++i) {
      for (std::int32_t k = 0; k <= c.x; ++k) {
        // A row holds one more point than it has cells, so the stride is x + 1. On the 3 x 2 grid,
        // row 1, column 2 is point 1 * 4 + 2 = 6.
        const auto n = static_cast<std::size_t>(i * (c.x + 1) + k);
        EXPECT_NEAR(v[n].position.x, cw * static_cast<float>(k), 1e-3f) << "row " << i << " column " << k;
        EXPECT_NEAR(v[n].position.y, ch * static_cast<float>(i), 1e-3f) << "row " << i << " column " << k;
        EXPECT_NEAR(v[n].uv0.x, static_cast<float>(k) / static_cast<float>(c.x), 1e-6f);
        EXPECT_NEAR(v[n].uv0.y, static_cast<float>(i) / static_cast<float>(c.y), 1e-6f);
      }
    }
    std::size_t t = 0;
    const auto row = static_cast<std::uint32_t>(c.x + 1);
    for (std::int32_t j = 0; j < c.y; ++j) {
      for (std::int32_t k = 0; k < c.x; ++k) {
        // The cell's bottom-left point. For cell row 1, column 2 of the 3 x 2 grid it is 6, with 7
        // to its right and 10 and 11 above, so the six indices are 6, 7, 10, 7, 10, 11.
        const auto base = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(k);
        const std::vector<std::uint32_t> cell(idx.begin() + static_cast<std::ptrdiff_t>(t),
                                              idx.begin() + static_cast<std::ptrdiff_t>(t + 6));
        EXPECT_EQ(cell, (std::vector<std::uint32_t>{base, base + 1, base + row, base + 1, base + row,
                                                    base + row + 1}))
            << "cell " << j << ", " << k;
        t += 6;
      }
    }
  }
}

TEST_F(DeformableImageTest, TheDrawingRectangleFollowsPaddingAspectAndRoundedSpriteSize) {
  struct Case {
    const char* name;
    Vector2D spriteSize;
    Vector4D padding;
    bool preserveAspect;
    Vector2D pivot;
    Vector2D rectSize;
    Vector4D expected;  // left, bottom, right, top
  };
  // Padding is left, bottom, right, top in sprite pixels, taken as fractions of the rounded sprite
  // size. With 10, 20, 30, 40 on 100 x 100, a 300 x 200 rectangle gives left 0.1 * 300 = 30,
  // bottom 0.2 * 200 = 40, right 0.7 * 300 = 210 and top 0.6 * 200 = 120. Halves round to the even
  // number, hence 100 for 100.5 and 102 for 101.5. For aspect, a 200 x 50 sprite keeps the width
  // of 300 and takes 300 / 4 = 75 in height.
  const Case cases[] = {
      {"padding shrinks the grid by its fractions",
       {100, 100},
       {10, 20, 30, 40},
       false,
       {0, 0},
       {300, 200},
       {30, 40, 210, 120}},
      {"wide sprite keeps the width, centred pivot",
       {200, 50},
       {},
       true,
       {0.5f, 0.5f},
       {300, 200},
       {-150, -37.5f, 150, 37.5f}},
      {"wide sprite, pivot y 0 keeps the bottom edge",
       {200, 50},
       {},
       true,
       {0, 0},
       {300, 200},
       {0, 0, 300, 75}},
      {"wide sprite, pivot y 1 keeps the top edge",
       {200, 50},
       {},
       true,
       {0, 1},
       {300, 200},
       {0, -75, 300, 0}},
      {"tall sprite keeps the height, pivot x 1", {50, 100}, {}, true, {1, 0}, {300, 200}, {-100, 0, 0, 200}},
      {"equal ratios take the width branch unchanged",
       {150, 100},
       {},
       true,
       {0.5f, 0.5f},
       {300, 200},
       {-150, -100, 150, 100}},
      {"aspect ignored while preserveAspect is off",
       {200, 50},
       {},
       false,
       {0, 0},
       {300, 200},
       {0, 0, 300, 200}},
      {"100.5 pixels wide divides the padding by 100",
       {100.5f, 100},
       {10, 0, 10, 0},
       false,
       {0, 0},
       {300, 200},
       {30, 0, 270, 200}},
      {"101.5 pixels wide divides the padding by 102",
       {101.5f, 100},
       {10, 0, 10, 0},
       false,
       {0, 0},
       {300, 200},
       {300.0f * (10.0f / 102.0f), 0, 300.0f * ((102.0f - 10.0f) / 102.0f), 200}},
      // Without the guards these two divide 0 by 0 and put NaN into every vertex.
      {"a sprite that rounds to no width has nothing to trim",
       {0.4f, 100},
       {0.2f, 0, 0, 0},
       false,
       {0, 0},
       {300, 200},
       {0, 0, 300, 200}},
      {"a sprite of no height in a rectangle of no height",
       {100, 0},
       {},
       true,
       {0, 0},
       {300, 0},
       {0, 0, 0, 0}},
  };
  // Four by two cells give 5 * 3 = 15 points, few enough to index by hand and with one point
  // exactly in the middle.
  image->xDivisions(4);
  image->yDivisions(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Local coordinates are measured from the pivot, so the pivot moves the expected edges as well
    // as choosing which edge an aspect fit keeps. It has to be set before the frame that builds
    // the grid.
    layout->SetPivot(c.pivot);
    layout->SetSizeRelativeToAnchors(c.rectSize);
    image->preserveAspect(c.preserveAspect);
    const auto sprite = AtlasSprite({0, 0, c.spriteSize.x, c.spriteSize.y}, c.padding);
    image->sprite(sprite.get());
    engine.RunFrame();

    const GridArray& points = *image->gridVertices();
    const GridArray& uvs = *image->gridUVs();
    ASSERT_EQ(points.size(), 15u);
    EXPECT_TRUE(AllFinite(points));
    EXPECT_TRUE(AllFinite(uvs));
    EXPECT_FLOAT_EQ(points.front().x, c.expected.x);
    EXPECT_FLOAT_EQ(points.front().y, c.expected.y);
    EXPECT_FLOAT_EQ(points.back().x, c.expected.z);
    EXPECT_FLOAT_EQ(points.back().y, c.expected.w);
    // The reported image size is the span of the drawn grid, after padding and aspect, and not the
    // layout rectangle: the first case reports 180 x 80 inside 300 x 200.
    EXPECT_FLOAT_EQ(image->imageSize().x, c.expected.z - c.expected.x);
    EXPECT_FLOAT_EQ(image->imageSize().y, c.expected.w - c.expected.y);
    // Padding moves the positions, never the texture coordinates.
    EXPECT_EQ(uvs.front(), (Vector2D{0, 0}));
    EXPECT_FLOAT_EQ(uvs.back().x, 1.0f);
    EXPECT_FLOAT_EQ(uvs.back().y, 1.0f);
    EXPECT_FLOAT_EQ(uvs[7].x, 0.5f);  // row 1, column 2: the middle
    EXPECT_FLOAT_EQ(uvs[7].y, 0.5f);
    ASSERT_EQ(image->finalVertices().size(), 15u);
    EXPECT_FLOAT_EQ(image->finalVertices().back().position.x, c.expected.z) << "the mesh is the grid";
  }
}

TEST_F(DeformableImageTest, WithoutASpriteTheDefaultRectangleIsDrawnWithTheWhiteTexture) {
  // The hooks built a grid anyway; it is finite, though never drawn.
  ASSERT_NE(image->gridVertices(), nullptr);
  EXPECT_EQ(image->gridVertices()->size(), 121u);
  EXPECT_TRUE(AllFinite(*image->gridVertices()));
  EXPECT_TRUE(AllFinite(*image->gridUVs()));

  EXPECT_EQ(image->mainTexture(), image->whiteTexture());
  EXPECT_FALSE(image->hasBorder());
  EXPECT_FALSE(image->usesLegacyMeshGeneration());
  // Four vertices, not 121: without a sprite the mesh comes from the default rectangle and the
  // grid stays unused.
  const auto& v = image->finalVertices();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].position, (Vector3D{0, 0, 0}));
  EXPECT_EQ(v[2].position, (Vector3D{300, 200, 0}));
  EXPECT_EQ(image->finalIndices(), (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));

  // A sprite that goes away brings the default rectangle back.
  auto sprite = AtlasSprite({0, 0, 100, 100});
  image->sprite(sprite.get());
  engine.RunFrame();
  EXPECT_EQ(image->finalVertices().size(), 121u);
  // No setter is called here. The image notices that the sprite has gone while building the next
  // frame, which is why the fall back to the white texture needs no dirty mark.
  sprite.reset();
  engine.RunFrame();
  EXPECT_EQ(image->finalVertices().size(), 4u);
  EXPECT_EQ(image->mainTexture(), image->whiteTexture());
}

TEST_F(DeformableImageTest, DivisionCountsAreStoredAsGivenExceptNegativeOnes) {
  struct Case {
    std::int32_t set, stored;
  };
  const Case cases[] = {
      {-5, 0}, {INT_MIN, 0}, {0, 0}, {7, 7}, {256, 256}, {257, 257}, {100000, 100000}, {INT_MAX, INT_MAX},
  };
  // No frame runs inside this loop. The counts are stored and read back without a grid being
  // attempted, which is what lets INT_MAX pass through here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    image->xDivisions(c.set);
    image->yDivisions(c.set);
    EXPECT_EQ(image->xDivisions(), c.stored);
    EXPECT_EQ(image->yDivisions(), c.stored);
    // GridSize() reports the counts as floats, and INT_MAX has no exact float. Converting the
    // expected value the same way makes both sides round alike.
    EXPECT_EQ(image->GridSize(), (Vector2D{static_cast<float>(c.stored), static_cast<float>(c.stored)}));
  }
  DeformableImage::StoredValues stored;
  stored.m_xDivisions = -1;
  stored.m_yDivisions = 300;
  // Loading goes through the same clamp as the setters: the stored -1 becomes 0, while 300 is
  // kept.
  image->LoadStoredValues(stored);
  EXPECT_EQ(image->GridSize(), (Vector2D{0.0f, 300.0f}));
}

TEST_F(DeformableImageTest, GridsAreBuiltAsSetUpToWhatThirtyTwoBitMeshIndicesAddress) {
  const auto sprite = AtlasSprite({0, 0, 100, 100});
  image->sprite(sprite.get());
  struct Grid {
    const char* name;
    std::int32_t x, y;
    std::size_t vertices, indices;
  };
  // A negative count becomes 0, so -3 x 4 still makes 1 * 5 = 5 points but no triangles. Indices
  // are six a cell: 300 x 2 has 301 * 3 = 903 points and 600 * 6 = 3600 indices. The wide case
  // goes past 65536 indices, and its size is spread along one axis to keep the point count modest.
  const Grid grids[] = {
      {"no cells across: the points are made, nothing is drawn", -3, 4, 5, 0},
      {"no cells up", 4, 0, 5, 0},
      {"a fine square grid", 200, 200, 40401, 240000},
      {"past 256 cells on one axis", 300, 2, 903, 3600},
      {"wide and flat", 20000, 1, 40002, 120000},
  };
  for (const Grid& g : grids) {
    SCOPED_TRACE(g.name);
    image->xDivisions(g.x);
    image->yDivisions(g.y);
    engine.RunFrame();
    // The clamp is applied to x alone because no case here has a negative y.
    EXPECT_EQ(image->GridSize(), (Vector2D{static_cast<float>(std::max(g.x, 0)), static_cast<float>(g.y)}));
    EXPECT_EQ(image->gridVertices()->size(), g.vertices);
    EXPECT_TRUE(AllFinite(*image->gridVertices()));
    EXPECT_TRUE(AllFinite(*image->gridUVs()));
    EXPECT_EQ(image->finalVertices().size(), g.vertices);
    EXPECT_EQ(image->finalIndices().size(), g.indices);
  }
  // The far corner of the wide grid sits on the rectangle's corner: the cells were spread over it.
  EXPECT_EQ(image->gridVertices()->back(), (Vector2D{300.0f, 200.0f}));
}

TEST_F(DeformableImageTest, DivisionsPastTheMeshIndexLimitAreRefusedAndThePreviousGridKept) {
  const auto sprite = AtlasSprite({0, 0, 100, 100});
  image->sprite(sprite.get());
  image->xDivisions(3);
  image->yDivisions(2);
  engine.RunFrame();
  // A copy, not the shared pointer. Later frames may refill the same array, and comparing it with
  // itself would prove nothing.
  const GridArray before = *image->gridVertices();
  const std::vector<std::uint32_t> indicesBefore = image->finalIndices();
  ASSERT_EQ(before.size(), 12u);

  struct Case {
    const char* name;
    std::int32_t x, y;
  };
  // The limit covers the triangle vertices as well as the points. 20000 x 20000 needs 6 *
  // 400000000 = 2400000000, past 2147483647. INT_MAX x 0 has no cells, yet its 2147483648 points
  // are one too many, and adding 1 to the count already overflows 32 bits. With both at INT_MAX,
  // six times the cell count no longer fits in 64 bits either, so the check must not rely on a
  // plain product.
  const Case cases[] = {
      {"six stream vertices a cell pass the limit", 20000, 20000},
      {"both counts at their largest", INT_MAX, INT_MAX},
      {"the points alone pass the limit", INT_MAX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::LogCapture log;
    // Between the two setters the image holds a mixed pair, such as the new x with the old y. The
    // pair is judged when a frame builds the grid, so the mixture is neither built nor reported.
    image->xDivisions(c.x);
    image->yDivisions(c.y);
    // Three frames with the same refused pair: the grid is attempted anew in each, but the refusal
    // may be logged just once.
    engine.RunFrames(3);
    EXPECT_EQ(image->xDivisions(), c.x) << "the count stays as set";
    EXPECT_EQ(image->yDivisions(), c.y);
    EXPECT_EQ(*image->gridVertices(), before);
    EXPECT_EQ(image->finalIndices(), indicesBefore);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u) << "one line for a refused pair, not one a frame";
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].object, "Grid");
    EXPECT_EQ(lines[0].text, "DeformableImage: a grid of " + std::to_string(c.x) + " x " +
                                 std::to_string(c.y) +
                                 " cells needs more than the 2147483647 mesh vertices that 32-bit mesh "
                                 "indices can address; the previous grid is kept.");
  }

  // A screen that stores such counts gets no grid at all until they are brought back.
  {
    testing::LogCapture log;
    const auto stored = AtlasSprite({0, 0, 100, 100});
    SceneObject& other = canvasObject->CreateChild("Stored");
    other.AddComponent<RectLayout>([](RectLayout& r) { r.SetFixedSize({0.0f, 0.0f}, {50.0f, 50.0f}); });
    // The values are loaded in the callback, before the creation hook builds a grid, so this
    // component meets the limit with no previous grid to fall back on. 30000 x 30000 needs
    // 5400000000 triangle vertices.
    auto& refused = other.AddComponent<DeformableImage>([&](DeformableImage& d) {
      DeformableImage::StoredValues values;
      values.m_xDivisions = 30000;
      values.m_yDivisions = 30000;
      values.m_Sprite = stored.get();
      d.LoadStoredValues(values);
    });
    engine.RunFrames(2);
    // Having no grid shows as a null pointer and not as an empty array, so anything that reads the
    // grid must allow for null.
    EXPECT_EQ(refused.gridVertices(), nullptr);
    EXPECT_TRUE(refused.finalVertices().empty());
    // Creation and two frames all see the refused pair, and still share one log line.
    EXPECT_EQ(log.lines().size(), 1u);
    refused.xDivisions(2);
    refused.yDivisions(2);
    engine.RunFrame();
    ASSERT_NE(refused.gridVertices(), nullptr);
    // Lowering the counts is enough to recover: the next frame builds 3 * 3 = 9 points without the
    // component being recreated or enabled again.
    EXPECT_EQ(refused.gridVertices()->size(), 9u);
  }

  // Back within the limit, the grid follows the counts again.
  image->xDivisions(4);
  image->yDivisions(4);
  engine.RunFrame();
  EXPECT_EQ(image->gridVertices()->size(), 25u);
}

TEST_F(DeformableImageTest, TheMeshIsRebuiltEveryFrameWithoutDirtyMarksAndHandedToModifiersAsABuilder) {
  auto& modifier = object->AddComponent<RecordingModifier>();
  const auto sprite = AtlasSprite({0, 0, 100, 100});
  image->sprite(sprite.get());
  engine.RunFrame();
  // Both counters are read after a settled frame, so the checks below measure differences and do
  // not depend on how many builds the setup took.
  const long builds = image->geometryUpdateCount();
  const int calls = modifier.builderCalls;

  engine.RunFrames(3);
  EXPECT_EQ(image->geometryUpdateCount(), builds + 3);
  EXPECT_EQ(modifier.builderCalls, calls + 3);
  EXPECT_EQ(modifier.meshCalls, 0);
  EXPECT_EQ(modifier.vertexCount, 121) << "the grid is built before the modifiers run";

  // A count set without any dirty mark reaches the very next frame.
  image->xDivisions(3);
  // A division count leaves the flag down on purpose: the rebuild in each frame picks it up
  // anyway. If that rebuild were made to depend on the flag, this change would no longer reach the
  // mesh.
  EXPECT_FALSE(image->verticesDirty());
  engine.RunFrame();
  // The 3 x 10 grid has 4 * 11 = 44 points.
  EXPECT_EQ(modifier.vertexCount, 44);
  EXPECT_EQ(image->finalVertices().size(), 44u);
}

TEST_F(DeformableImageTest, WarmFramesReuseTheGridWhileKeptArraysStayAsTheyWere) {
  const auto sprite = AtlasSprite({0, 0, 100, 100});
  image->sprite(sprite.get());
  // The first frames may grow buffers for the new sprite's grid. Without them the allocation count
  // below would measure that growth and not the steady state.
  engine.RunFrames(2);
  {
    // The counter covers the whole engine frame, so an allocation added to the mesh build or to
    // anything else a frame runs fails here. Its block ends before the array copies below, which
    // do allocate.
    testing::AllocationCounter counter;
    engine.RunFrame();
    EXPECT_EQ(counter.count(), 0u) << "a warm frame allocates nothing";
  }

  // While a caller holds these pointers, a rebuild with other values must write to different
  // arrays. This is the counterpart of the allocation check above: storage is reused from frame to
  // frame, but not under someone who still reads it.
  const std::shared_ptr<const GridArray> keptVertices = image->gridVertices();
  const std::shared_ptr<const GridArray> keptUvs = image->gridUVs();
  const GridArray vertexCopy = *keptVertices;
  const GridArray uvCopy = *keptUvs;
  // The size and the count both change, so points written into a kept array would alter its
  // contents as well as its length.
  layout->SetSizeRelativeToAnchors({600, 400});
  image->xDivisions(5);
  engine.RunFrame();

  EXPECT_EQ(*keptVertices, vertexCopy);
  EXPECT_EQ(*keptUvs, uvCopy);
  EXPECT_NE(image->gridVertices(), keptVertices);
  EXPECT_NE(image->gridUVs(), keptUvs);
  // Five by ten cells give 6 * 11 = 66 points, and the last one lies on the new right edge at 600.
  EXPECT_EQ(image->gridVertices()->size(), 66u);
  EXPECT_FLOAT_EQ(image->gridVertices()->back().x, 600.0f);
}

// --- Settings --------------------------------------------------------------------------------------------

TEST_F(DeformableImageTest, SettersMarkDirtyOnlyOnARealChange) {
  const auto a = AtlasSprite({0, 0, 100, 100});
  const auto b = AtlasSprite({100, 0, 100, 100});
  struct Step {
    const char* name;
    std::function<void()> change;
    bool dirty;
  };
  // The steps build on one another, so their order matters: "the same sprite again" needs the
  // sprite set one step earlier. Division counts and the alpha threshold expect no mark, since the
  // counts are read at each rebuild and the threshold concerns hit tests and not the mesh.
  const Step steps[] = {
      {"no sprite to none", [&] { image->sprite(nullptr); }, false},
      {"no override to none", [&] { image->overrideSprite(nullptr); }, false},
      {"a first sprite", [&] { image->sprite(a.get()); }, true},
      {"the same sprite again", [&] { image->sprite(a.get()); }, false},
      {"a different sprite", [&] { image->sprite(b.get()); }, true},
      {"an override", [&] { image->overrideSprite(a.get()); }, true},
      {"the same override", [&] { image->overrideSprite(a.get()); }, false},
      {"preserveAspect unchanged", [&] { image->preserveAspect(false); }, false},
      {"preserveAspect on", [&] { image->preserveAspect(true); }, true},
      {"fillCenter unchanged", [&] { image->fillCenter(true); }, false},
      {"fillCenter off", [&] { image->fillCenter(false); }, true},
      {"divisions",
       [&] {
         image->xDivisions(4);
         image->yDivisions(6);
       },
       false},
      {"alpha threshold", [&] { image->eventAlphaThreshold(0.5f); }, false},
      {"no sprite at all",
       [&] {
         image->sprite(nullptr);
         image->overrideSprite(nullptr);
       },
       true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Lowers the flag left by the previous step. The assertion after it makes sure that the mark
    // seen later comes from this step alone.
    engine.RunFrame();
    ASSERT_FALSE(image->verticesDirty());
    s.change();
    EXPECT_EQ(image->verticesDirty(), s.dirty);
  }
  // The values are read back at the end because a setter that marks nothing could also have stored
  // nothing.
  EXPECT_FALSE(image->fillCenter());
  EXPECT_TRUE(image->preserveAspect());
  EXPECT_EQ(image->eventAlphaThreshold(), 0.5f);
  EXPECT_EQ(image->GridSize(), (Vector2D{4, 6}));
}

TEST_F(DeformableImageTest, AnOverrideSpriteIsDrawnWhileAliveAndGivesWayToTheSprite) {
  const auto ownTexture = std::make_shared<ImageTexture>(128, 128, "own");
  const auto own = MakeSprite(ownTexture, {0, 0, 100, 100});
  image->sprite(own.get());
  // The getter answers with the sprite that is actually drawn, so with no override set it returns
  // the image's own sprite and not null.
  EXPECT_EQ(image->overrideSprite().get(), own.get());

  const auto overrideTexture = std::make_shared<ImageTexture>(128, 128, "override");
  // Padding of 10 on a width of 100 moves the grid's left edge to 0.1 * 300 = 30. Along with the
  // separate texture, this tells which of the two sprites shaped the mesh.
  auto replacement = MakeSprite(overrideTexture, {0, 0, 100, 100}, {10, 0, 0, 0});
  image->overrideSprite(replacement.get());
  engine.RunFrame();
  EXPECT_EQ(image->overrideSprite().get(), replacement.get());
  EXPECT_EQ(image->sprite().get(), own.get());
  EXPECT_EQ(image->mainTexture(), overrideTexture);
  EXPECT_FLOAT_EQ(image->gridVertices()->front().x, 30.0f) << "the override's padding shapes the grid";

  image->overrideSprite(nullptr);
  engine.RunFrame();
  EXPECT_EQ(image->overrideSprite().get(), own.get());
  EXPECT_EQ(image->mainTexture(), ownTexture);
  EXPECT_FLOAT_EQ(image->gridVertices()->front().x, 0.0f);

  image->overrideSprite(replacement.get());
  replacement.reset();  // its screen lets it go
  // Both answers change as soon as the override is destroyed, before a frame runs. The grid
  // follows at the next frame.
  EXPECT_EQ(image->overrideSprite().get(), own.get());
  EXPECT_EQ(image->mainTexture(), ownTexture);
  engine.RunFrame();
  EXPECT_FLOAT_EQ(image->gridVertices()->front().x, 0.0f);
  // The frame above lowered the flag, so a mark seen after this call could come from nothing else.
  // Going from a destroyed override to none does not change what is drawn.
  image->overrideSprite(nullptr);
  EXPECT_FALSE(image->verticesDirty()) << "a destroyed override and none are both absent";
}

TEST_F(DeformableImageTest, PixelsPerUnitIsTheOwnSpritesDensityOverTheCanvasReference) {
  // Placed directly on the screen and not under the canvas object, so the image finds no canvas to
  // take a reference density from.
  SceneObject& loose = engine.screen().CreateObject("Loose");
  loose.AddComponent<RectLayout>();
  auto& uncanvassed = loose.AddComponent<DeformableImage>();
  ASSERT_EQ(uncanvassed.canvas(), nullptr);

  const auto dense = AtlasSprite({0, 0, 100, 100}, {}, {}, 200.0f);
  const auto sparse = AtlasSprite({0, 0, 100, 100}, {}, {}, 50.0f);
  struct Case {
    const char* name;
    DeformableImage* target;
    Sprite* sprite;
    Sprite* override;
    float expected;
  };
  // Without a canvas the reference is 100, and without a sprite of its own the image counts as 100
  // pixels per unit, so having neither gives 100 / 100 = 1. The density comes from the image's own
  // sprite: an override of 50 leaves the result at 200 / 100 = 2, and an override alone leaves it
  // at 1.
  const Case cases[] = {
      {"no sprite, no canvas", &uncanvassed, nullptr, nullptr, 1.0f},
      {"no canvas", &uncanvassed, dense.get(), nullptr, 2.0f},
      {"no sprite on a canvas", image, nullptr, nullptr, 1.0f},
      {"200 on reference 100", image, dense.get(), nullptr, 2.0f},
      {"200 on reference 100 while an override of 50 is drawn", image, dense.get(), sparse.get(), 2.0f},
      {"only an override of 200", image, nullptr, dense.get(), 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.target->sprite(c.sprite);
    c.target->overrideSprite(c.override);
    EXPECT_FLOAT_EQ(c.target->pixelsPerUnit(), c.expected);
  }
  canvas->SetReferencePixelsPerUnit(50.0f);
  image->overrideSprite(nullptr);
  image->sprite(sparse.get());
  EXPECT_FLOAT_EQ(image->pixelsPerUnit(), 1.0f);
}

TEST_F(DeformableImageTest, HasBorderNeedsADrawnSpriteWithSomeBorder) {
  struct Case {
    Vector4D border;
    bool expected;
  };
  // One component above zero is enough, and a fraction such as 0.5 counts, so the test must not
  // round the border to whole pixels or require all four sides.
  const Case cases[] = {
      {{0, 0, 0, 0}, false}, {{0, 0, 0, 1}, true}, {{2, 2, 2, 2}, true}, {{0, 0.5f, 0, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.border.x << " " << c.border.y << " " << c.border.z << " " << c.border.w);
    const auto bordered = AtlasSprite({0, 0, 100, 100}, {}, c.border);
    // Set as the override while the own sprite stays empty, so the answer has to come from the
    // sprite being drawn.
    image->overrideSprite(bordered.get());
    EXPECT_EQ(image->hasBorder(), c.expected);
  }
  image->overrideSprite(nullptr);
  EXPECT_FALSE(image->hasBorder());
}

TEST_F(DeformableImageTest, StoredValuesReadTheSpriteUnderEitherKey) {
  const auto a = AtlasSprite({0, 0, 100, 100});
  const auto b = AtlasSprite({100, 0, 100, 100});
  struct Case {
    const char* name;
    // Two kinds of absence are kept apart: an empty optional means that the key was not stored,
    // while an optional holding an empty reference means that no sprite was stored under it. The
    // second still beats the earlier key, so a sprite that was cleared does not return from old
    // data.
    std::optional<Ref<Sprite>> current, earlier;
    Sprite* expected;
  };
  const Case cases[] = {
      {"current key", Ref<Sprite>(a.get()), std::nullopt, a.get()},
      {"earlier key m_Frame", std::nullopt, Ref<Sprite>(a.get()), a.get()},
      {"current key wins", Ref<Sprite>(a.get()), Ref<Sprite>(b.get()), a.get()},
      {"none stored under the current key wins too", Ref<Sprite>(), Ref<Sprite>(b.get()), nullptr},
      {"neither", std::nullopt, std::nullopt, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = canvasObject->CreateChild("Stored" + std::to_string(n++));
    o.AddComponent<RectLayout>();
    DeformableImage::StoredValues stored;
    stored.m_xDivisions = 2;
    stored.m_yDivisions = -4;
    stored.m_Sprite = c.current;
    stored.m_Frame = c.earlier;
    stored.m_PreserveAspect = true;
    stored.m_FillCenter = false;
    // Loading inside the callback puts the values in place before the creation hook runs. That is
    // why the grid below exists without a frame: two cells across and -4 raised to 0 give 3 * 1 =
    // 3 points.
    auto& loaded = o.AddComponent<DeformableImage>([&](DeformableImage& d) { d.LoadStoredValues(stored); });
    EXPECT_EQ(loaded.sprite().get(), c.expected);
    EXPECT_EQ(loaded.GridSize(), (Vector2D{2, 0}));
    EXPECT_TRUE(loaded.preserveAspect());
    EXPECT_FALSE(loaded.fillCenter());
    ASSERT_NE(loaded.gridVertices(), nullptr) << "the creation hook builds the grid from the stored values";
    EXPECT_EQ(loaded.gridVertices()->size(), 3u);
  }
}

TEST_F(DeformableImageTest, TheEnableHookRebuildsTheGrid) {
  image->SetEnabled(false);
  image->xDivisions(2);
  image->yDivisions(2);
  // Setting the counts does not touch the existing grid, so the old 11 * 11 points remain while
  // the image is disabled.
  EXPECT_EQ(image->gridVertices()->size(), 121u);
  image->SetEnabled(true);
  // No frame has run since the counts changed, so the 3 * 3 points can come from nothing but the
  // enable hook.
  EXPECT_EQ(image->gridVertices()->size(), 9u);
}

TEST(DeformableImageChangeSetters, ColoursChangeUnlessEveryChannelIsExactlyEqual) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    RgbaColour current, next;
    bool changed;
  };
  // The comparison is exact. The smallest possible step in one channel counts as a change, so a
  // tolerance would break the third case, and a colour holding NaN counts as changed each time it
  // is set.
  const Case cases[] = {
      {"equal", {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}, false},
      {"alpha differs", {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.5f}, true},
      {"red differs by one step", {0.1f, 0, 0, 0}, {std::nextafter(0.1f, 1.0f), 0, 0, 0}, true},
      {"not a number never equals", {nan, 0, 0, 0}, {nan, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RgbaColour field = c.current;
    EXPECT_EQ(DeformableImage::SetColor(field, c.next), c.changed);
    const RgbaColour expected = c.changed ? c.next : c.current;
    // The bytes are compared because NaN is unequal to itself: an == check would fail the last
    // case even when the field was stored correctly.
    EXPECT_EQ(std::memcmp(&field, &expected, sizeof field), 0);
  }

  Vector2D v{1, 2};
  EXPECT_FALSE(DeformableImage::SetEquatableStruct(v, Vector2D{1, 2}));
  EXPECT_TRUE(DeformableImage::SetEquatableStruct(v, Vector2D{3, 2}));
  EXPECT_EQ(v, (Vector2D{3, 2}));
}

// --- Sizing and layout -----------------------------------------------------------------------------------

TEST_F(DeformableImageTest, NativeAndPreferredSizesAreTheDrawnSpriteAtTheOwnSpritesDensity) {
  struct Case {
    const char* name;
    Vector2D size;
    float pixelsPerUnit;
    float canvasReference;
    bool asOverride;  // drawn as an override over a 100 x 100 sprite of 200 pixels per unit
    Vector2D expected;
  };
  // The size comes from the drawn sprite, the density from the image's own. In the last case a 200
  // x 100 override is divided by 200 / 100 = 2 and gives 100 x 50; its own density of 50 would
  // have given 400 x 200.
  const Case cases[] = {
      {"200 x 100 at 100 on reference 100", {200, 100}, 100, 100, false, {200, 100}},
      {"denser sprite", {200, 100}, 200, 100, false, {100, 50}},
      {"smaller canvas reference", {200, 100}, 100, 50, false, {100, 50}},
      {"an override is sized at the own sprite's density", {200, 100}, 50, 100, true, {100, 50}},
  };
  const auto own = AtlasSprite({0, 0, 100, 100}, {}, {}, 200.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas->SetReferencePixelsPerUnit(c.canvasReference);
    const auto drawn = AtlasSprite({0, 0, c.size.x, c.size.y}, {}, {}, c.pixelsPerUnit);
    image->sprite(c.asOverride ? own.get() : drawn.get());
    image->overrideSprite(c.asOverride ? drawn.get() : nullptr);
    EXPECT_FLOAT_EQ(image->preferredWidth(), c.expected.x);
    EXPECT_FLOAT_EQ(image->preferredHeight(), c.expected.y);

    layout->SetAnchorMin({0.25f, 0.5f});
    layout->SetAnchorMax({1.0f, 1.0f});
    // Lowers the flag raised by the sprite and anchor changes, so that the mark checked after
    // SetNativeSize() is its own.
    engine.RunFrame();
    image->SetNativeSize();
    EXPECT_EQ(layout->anchorMin(), (Vector2D{0.25f, 0.5f}));
    EXPECT_EQ(layout->anchorMax(), layout->anchorMin());
    EXPECT_EQ(layout->sizeRelativeToAnchors(), c.expected);
    EXPECT_TRUE(image->verticesDirty());
    engine.RunFrame();
    EXPECT_FLOAT_EQ(image->gridVertices()->back().x - image->gridVertices()->front().x, c.expected.x);
  }
}

TEST_F(DeformableImageTest, LayoutAnswersWithoutASpriteAndTheFixedOnes) {
  // The layout system calls these before it asks for sizes. They must be harmless without a
  // sprite, and the answers below stay at their fixed values after them.
  image->CalculateLayoutInputHorizontal();
  image->CalculateLayoutInputVertical();
  EXPECT_EQ(image->preferredWidth(), 0.0f);
  EXPECT_EQ(image->preferredHeight(), 0.0f);
  EXPECT_EQ(image->minWidth(), 0.0f);
  EXPECT_EQ(image->minHeight(), 0.0f);
  EXPECT_EQ(image->flexibleWidth(), -1.0f);
  EXPECT_EQ(image->flexibleHeight(), -1.0f);
  EXPECT_EQ(image->layoutPriority(), 0);

  const Vector2D size = layout->sizeRelativeToAnchors();
  // The anchors are spread so that a SetNativeSize() which collapsed them before looking for a
  // sprite would be caught. Without a sprite it must leave anchors, size and dirty flag alike.
  layout->SetAnchorMax({1.0f, 1.0f});
  engine.RunFrame();
  image->SetNativeSize();
  EXPECT_EQ(layout->sizeRelativeToAnchors(), size);
  EXPECT_EQ(layout->anchorMax(), (Vector2D{1.0f, 1.0f}));
  EXPECT_FALSE(image->verticesDirty());
}

// --- Pointer hit test ------------------------------------------------------------------------------------

class DeformableImageHitTest : public DeformableImageTest {
 protected:
  // 8 x 2: transparent left half, opaque right half; the sprite is the whole texture.
  std::shared_ptr<ImageTexture> half = MakeColumns("half", 8, 2, [](int x) { return x >= 4; });
  // Members are initialised in the order they are declared, so the texture has to stand above the
  // sprite cut from it. Holding both in the fixture also keeps them alive for the whole test.
  std::shared_ptr<Sprite> halfSprite = MakeSprite(half, {0, 0, 8, 2});
  // The mirror image: opaque left half.
  std::shared_ptr<ImageTexture> flipped = MakeColumns("flipped", 8, 2, [](int x) { return x < 4; });
  std::shared_ptr<Sprite> flippedSprite = MakeSprite(flipped, {0, 0, 8, 2});
  // 16 x 2 with the sprite on its left half: columns 4 to 7 opaque, everything else transparent, so
  // sampling past the sprite's right edge would find transparent texels.
  std::shared_ptr<ImageTexture> strip = MakeColumns("strip", 16, 2, [](int x) { return x >= 4 && x < 8; });
  std::shared_ptr<Sprite> stripSprite = MakeSprite(strip, {0, 0, 8, 2});
};

TEST_F(DeformableImageHitTest, APointIsAHitWhereTheSpritesAlphaReachesTheThreshold) {
  struct Case {
    const char* name;
    Sprite* sprite;
    float threshold;
    Vector2D point;
    bool hit;
  };
  // The point becomes a fraction of the rectangle and then a texel of the sprite: x = 250 of 300
  // falls at 6.7 of 8 columns, in the opaque half, and x = 50 at 1.3, in the transparent one. The
  // halves meet at x = 150, and the points keep well away from it because bilinear sampling blends
  // the alpha there. The strip uses a threshold of 0.4 so that the half-blended right-most column
  // still passes.
  const Case cases[] = {
      {"threshold 1 turns the test off", halfSprite.get(), 1.0f, {50, 100}, true},
      {"and so does more", halfSprite.get(), 2.0f, {50, 100}, true},
      {"opaque half at 0.5", halfSprite.get(), 0.5f, {250, 100}, true},
      {"transparent half at 0.5", halfSprite.get(), 0.5f, {50, 100}, false},
      {"0.999 samples", halfSprite.get(), 0.999f, {50, 100}, false},
      {"threshold 0 passes every sample", halfSprite.get(), 0.0f, {50, 100}, true},
      {"below 0 too", halfSprite.get(), -1.0f, {50, 100}, true},
      {"no sprite is a hit", nullptr, 0.5f, {50, 100}, true},
      {"inside the strip's transparent part", stripSprite.get(), 0.4f, {50, 100}, false},
      {"inside the strip's opaque part", stripSprite.get(), 0.4f, {250, 100}, true},
      // Clamped to the right-most column, which blends half with the transparent texel beside it;
      // unclamped, the point would land on the texture's transparent right half.
      {"beyond the right edge samples the right-most column", stripSprite.get(), 0.4f, {400, 100}, true},
      {"far beyond as well", stripSprite.get(), 0.4f, {5000, 100}, true},
      {"and above the top edge", stripSprite.get(), 0.4f, {250, 900}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image->sprite(c.sprite);
    image->eventAlphaThreshold(c.threshold);
    // No frame is run after the setters, so the test must read the current sprite and threshold
    // and not something cached by the last mesh build.
    EXPECT_EQ(image->IsRaycastLocationValid(c.point, nullptr), c.hit);
    EXPECT_EQ(image->AcceptsPointerAt(c.point, nullptr), c.hit);
  }
}

TEST_F(DeformableImageHitTest, ThePointersHitTestPassesThroughTransparentParts) {
  image->sprite(halfSprite.get());
  image->eventAlphaThreshold(0.5f);
  engine.pointer().MoveTo(250, 100);
  // The hovered object is worked out during a frame, so moving the pointer has no visible effect
  // until one has run.
  engine.RunFrame();
  EXPECT_EQ(engine.uiServices().pointerEvents().hovered(), object);
  engine.pointer().MoveTo(50, 100);
  engine.RunFrame();
  // A rejected point is passed on to whatever lies below. Nothing else here takes the pointer, so
  // nothing is hovered.
  EXPECT_EQ(engine.uiServices().pointerEvents().hovered(), nullptr);
}

TEST_F(DeformableImageHitTest, ZeroExtentsSampleTheSpritesStartInsteadOfDividingByZero) {
  // Both sprites have no width and differ in where they start: column 6 of the texture is opaque
  // and column 1 is transparent. The expected hit therefore follows from the starting texel alone.
  const auto zeroInOpaque = MakeSprite(half, {6, 0, 0, 2});
  const auto zeroInClear = MakeSprite(half, {1, 0, 0, 0});
  struct Case {
    const char* name;
    Sprite* sprite;
    Vector2D rectSize;
    Vector2D point;
    bool hit;
  };
  // The zero extents are tried over opaque and over transparent texels. A shortcut that answered
  // hit, or miss, for all of them would satisfy one half of the table and fail the other.
  const Case cases[] = {
      {"no width: the left column, transparent", halfSprite.get(), {0, 200}, {0, 100}, false},
      {"no width: the left column, opaque", flippedSprite.get(), {0, 200}, {0, 100}, true},
      {"no size at all", flippedSprite.get(), {0, 0}, {0, 0}, true},
      {"no size, a point beside it", halfSprite.get(), {0, 0}, {120, 40}, false},
      {"a sprite of no size over opaque texels", zeroInOpaque.get(), {300, 200}, {10, 10}, true},
      {"a sprite of no size over transparent texels", zeroInClear.get(), {300, 200}, {290, 190}, false},
  };
  image->eventAlphaThreshold(0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layout->SetSizeRelativeToAnchors(c.rectSize);
    image->sprite(c.sprite);
    EXPECT_EQ(image->IsRaycastLocationValid(c.point, nullptr), c.hit);
  }
}

TEST_F(DeformableImageHitTest, APointThatCannotBeConvertedIsTestedAtThePivot) {
  image->sprite(halfSprite.get());
  image->eventAlphaThreshold(0.5f);
  struct Scale {
    const char* name;
    Vector3D scale;
  };
  // A scale of 0 cannot be inverted. A scale of 1e-40 can, but 250 / 1e-40 = 2.5e42 is beyond the
  // largest float, about 3.4e38, so checking for zero alone would let an infinite point through to
  // the sampler.
  const Scale scales[] = {
      {"scaled to nothing", {0.0f, 0.0f, 0.0f}},
      {"a scale so small the local point overflows", {1e-40f, 1e-40f, 1e-40f}},
  };
  struct Case {
    Vector2D pivot;
    bool hit;
  };
  // The pivot, measured from the bottom-left corner, lands at 3/4 (opaque) or 1/4 (transparent).
  const Case cases[] = {{{0.75f, 0.5f}, true}, {{0.25f, 0.5f}, false}};
  for (const Scale& s : scales) {
    SCOPED_TRACE(s.name);
    object->transform().localScale = s.scale;
    Vector2D unused;
    // Confirms that the conversion really fails under this scale; otherwise the cases below would
    // pass through the ordinary path.
    ASSERT_FALSE(layout->ScreenPointToLocal({250, 100}, unused));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.pivot.x);
      layout->SetPivot(c.pivot);
      // The pivot is the local origin. At 0.75 it lies 225 units from the left edge, which is
      // column 6 of 8 and opaque; at 0.25 it lies at 75, column 2 and transparent.
      EXPECT_EQ(image->IsRaycastLocationValid({250, 100}, nullptr), c.hit);
      // A distant screen point gives the same answer, which shows that the point asked for plays
      // no part once it cannot be converted.
      EXPECT_EQ(image->IsRaycastLocationValid({5, 5}, nullptr), c.hit);
    }
  }
}

TEST_F(DeformableImageHitTest, AnUnreadableTextureIsLoggedForEveryAskedPointAndCountsAsAHit) {
  half->SetReadable(false);
  // The reason is taken from the texture itself, so the expected log text follows the platform's
  // wording. It is fetched before the log capture starts, which keeps this probe out of the lines
  // counted below.
  const std::string platformMessage = half->SampleBilinear(0.5f, 0.5f).error().message;
  ASSERT_FALSE(platformMessage.empty());
  image->sprite(halfSprite.get());
  testing::LogCapture log;

  image->eventAlphaThreshold(1.0f);
  EXPECT_TRUE(image->IsRaycastLocationValid({50, 100}, nullptr));
  EXPECT_TRUE(log.lines().empty()) << "threshold 1 never samples";

  image->eventAlphaThreshold(0.5f);
  // This point lies over the transparent half, where a readable texture would give a miss. A
  // failed sample counts as a hit, so the image stays clickable when its alpha cannot be read.
  EXPECT_TRUE(image->IsRaycastLocationValid({50, 100}, nullptr));
  EXPECT_TRUE(image->IsRaycastLocationValid({250, 100}, nullptr));
  const auto lines = log.lines();
  // Two questions give two lines: unlike a refused grid, this error is not held back after its
  // first report.
  ASSERT_EQ(lines.size(), 2u);
  for (const LogLine& line : lines) {
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_EQ(line.text,
              "Using clickAlphaThreshold lower than 1 on Image whose sprite texture cannot be read. " +
                  platformMessage + " Also make sure to disable sprite packing for this sprite.");
    EXPECT_EQ(line.object, "Grid");
  }
}

}  // namespace
}  // namespace quillora
