/*
 * Builds small scenes in an Engine, captures them with a Renderer, and checks the resulting pixels
 * against where the labels and graphics lie on the screen. The usual path is to add objects, call
 * RunFrame to lay them out, capture, then compare the ink with the quads read from the labels'
 * geometry. The fixture's Capture draws each picture on one thread and again on 2, 5 and 8, so the
 * tests that use it also check that the thread count does not change the result. Tests about
 * thread choice, size limits and allocation call the renderer directly instead. Changes made after
 * RunFrame and before a capture are deliberate: they check what is drawn between two layouts.
 */
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/media/image_codec.h"
#include "engine/scene/engine.h"
#include "engine/text/font_library.h"
#include "engine/ui/rect_mask.h"
#include "platform/font_material.h"
#include "platform/image_texture.h"
#include "platform/material.h"
#include "platform/mesh_builder.h"
#include "platform/rect_layout.h"
#include "platform/rich_text_label.h"
#include "platform/scene_object.h"
#include "platform/texture_view.h"
#include "platform/ui_graphic.h"
#include "shared/rotation.h"
#include "support/alloc_counter.h"
#include "support/case_name.h"

namespace quillora {
namespace {

constexpr std::int32_t kWidth = 400;
constexpr std::int32_t kHeight = 300;
constexpr RgbaColour kBlack = RgbaColour::Black();
// The same colour as kBlack in the form the pixels are read in. StrayPixels compares with it
// exactly, so the two must be changed together.
const RgbaColour32 kBackground(0, 0, 0, 255);

// A box in screen pixels; `right` and `top` exclusive for pixel boxes.
struct Box {
  // Starts inside out, with the largest values on the low sides and the smallest on the high ones,
  // so that the first Add sets all four.
  float left = std::numeric_limits<float>::max();
  float bottom = std::numeric_limits<float>::max();
  float right = -std::numeric_limits<float>::max();
  float top = -std::numeric_limits<float>::max();

  // True until something is added. A box holding a single point has no area but is not empty.
  bool empty() const { return right < left; }
  void Add(float x, float y) {
    left = std::min(left, x);
    bottom = std::min(bottom, y);
    right = std::max(right, x);
    top = std::max(top, y);
  }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "[" << b.left << ", " << b.bottom << " .. " << b.right << ", " << b.top << "]";
}

// Pixels of the capture whose red channel rises above `threshold` over the black background.
Box InkOf(const ImageTexture& texture, int threshold = 24) {
  // The texture must be readable here; the allocation test at the end turns its target readable
  // again before it calls this.
  const auto pixels = texture.GetPixels32().value();
  Box box;
  for (int y = 0; y < texture.height(); ++y) {
    for (int x = 0; x < texture.width(); ++x) {
      // Looks at red alone, so it finds white or red ink but not pure green or blue.
      if (pixels[static_cast<std::size_t>(y * texture.width() + x)].r <= threshold) continue;
      box.Add(static_cast<float>(x), static_cast<float>(y));
      // Adding the far corner too makes the right and top exclusive: a lone pixel at (3, 5) gives
      // a box of 3 to 4 by 5 to 6, which can be compared directly with quad edges.
      box.Add(static_cast<float>(x + 1), static_cast<float>(y + 1));
    }
  }
  return box;
}

// Pixels that differ from the background at all, outside `allowed` grown by `slack`.
int StrayPixels(const ImageTexture& texture, const Box& allowed, float slack) {
  const auto pixels = texture.GetPixels32().value();
  int stray = 0;
  for (int y = 0; y < texture.height(); ++y) {
    for (int x = 0; x < texture.width(); ++x) {
      // A pixel counts as inside when any part of its square overlaps the grown box. With left =
      // 100 and a slack of 1, pixel 99 is inside and pixel 98, which ends at 99, is not.
      const bool inside = x + 1 > allowed.left - slack && x < allowed.right + slack &&
                          y + 1 > allowed.bottom - slack && y < allowed.top + slack;
      if (!inside && pixels[static_cast<std::size_t>(y * texture.width() + x)] != kBackground) ++stray;
    }
  }
  return stray;
}

// Rounds towards zero to the pixel that holds the point, with row 0 at the bottom as on the
// screen. The point must lie within the picture, since only the combined index is used: in a
// picture 400 wide, (160, 190) is element 76160.
RgbaColour32 PixelAt(const ImageTexture& texture, float x, float y) {
  return texture.GetPixels32()
      .value()[static_cast<std::size_t>(static_cast<int>(y) * texture.width() + static_cast<int>(x))];
}

class RendererTest : public ::testing::Test {
 protected:
  // Puts the label under `parent`, or at the root of the screen when there is none. Its geometry
  // is not laid out here, so callers run a frame before they read its quads or capture it.
  RichTextLabel& AddLabel(const char* name, const char* text, float size, Vector3D position,
                          SceneObject* parent = nullptr) {
    SceneObject& object = parent != nullptr ? parent->CreateChild(name) : engine.screen().CreateObject(name);
    object.AddComponent<RectLayout>([](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {300.0f, 150.0f}); });
    object.transform().localPosition = position;
    return object.AddComponent<RichTextLabel>([&](RichTextLabel& l) {
      l.SetText(text);
      l.SetFontSize(size);
      l.SetAlignment(TextAlignment::Centre);
    });
  }

  // Where the label's quads lie on the screen.
  static Box QuadsOf(const RichTextLabel& label) {
    // Combines the geometry of the last layout with the object's present transform. For a turned
    // label the result is the upright box around its turned quads, which is larger than the quads
    // themselves.
    Box box;
    for (const TextSubMesh& sub : label.textGeometry().subMeshes) {
      for (const Vector3D& p : sub.mesh.positions) {
        const Vector3D s = label.sceneObject().TransformPoint(p);
        box.Add(s.x, s.y);
      }
    }
    return box;
  }

  // The screen drawn on the calling thread alone; every capture is also drawn by several threads sharing
  // its bands, which must give the same picture to the bit.
  std::shared_ptr<ImageTexture> Capture() {
    // The picture drawn by one thread is the reference the others are compared with, so it has to
    // be taken first.
    renderer.SetThreadCount(1);
    auto result = renderer.Capture(engine, kWidth, kHeight, kBlack);
    EXPECT_TRUE(result) << result.error().message;
    ExpectThreadsDrawTheSame(*result.value());
    return result.value();
  }

  void ExpectThreadsDrawTheSame(const ImageTexture& oneThread) {
    // With 5 threads as well as 2 and 8, the work is also shared among a number that is not a
    // power of two.
    for (const std::size_t threads : {2u, 5u, 8u}) {
      renderer.SetThreadCount(threads);
      auto shared = renderer.Capture(engine, oneThread.width(), oneThread.height(), kBlack);
      ASSERT_TRUE(shared) << shared.error().message;
      // A count that was asked for is kept to even for a picture too small to be worth it; without
      // this check the comparison could pass with one thread doing all the work.
      EXPECT_EQ(renderer.lastThreadCount(), threads);
      EXPECT_TRUE(std::ranges::equal(shared.value()->GetPixels32().value(), oneThread.GetPixels32().value()))
          << "drawn by " << threads << " threads the picture differs";
    }
    // Leaves none of the counts tried above in force for later captures.
    renderer.SetThreadCount(0);
  }

  // Checks both ways: the ink must reach within 1.5 pixels of each side of the quads, and nothing
  // may be drawn more than a pixel outside them. It therefore suits only text whose glyphs fill
  // their quads out to the edges, such as "I" and "H".
  static void ExpectInkOnQuads(const ImageTexture& shot, const Box& quads) {
    const Box ink = InkOf(shot);
    // An empty box still holds its extreme starting values, and comparing those would only bury
    // the real cause.
    ASSERT_FALSE(ink.empty()) << "nothing drawn";
    EXPECT_NEAR(ink.left, quads.left, 1.5f);
    EXPECT_NEAR(ink.right, quads.right, 1.5f);
    EXPECT_NEAR(ink.bottom, quads.bottom, 1.5f);
    EXPECT_NEAR(ink.top, quads.top, 1.5f);
    EXPECT_EQ(StrayPixels(shot, quads, 1.0f), 0) << "ink outside the quads " << quads;
  }

  Engine engine{{std::make_shared<ManualFrameClock>()}};
  // Each test gets a fixture of its own, so threads started by one test's renderer do not carry
  // over to the next. Being declared after the engine, the renderer is destroyed before it.
  Renderer renderer;
};

struct Placement {
  const char* name;
  Vector3D position;
  float degrees;      // about z
  float parentScale;  // a parent scaled uniformly, as a canvas scales its tree
};

std::ostream& operator<<(std::ostream& os, const Placement& p) {
  return os << p.name;
}

class LabelPlacementTest : public RendererTest, public ::testing::WithParamInterface<Placement> {};

// "I" in DejaVu Sans is a plain bar that fills its glyph box, so its ink must cover exactly where its
// quad lies on the screen, however the label's object is moved, turned or scaled.
TEST_P(LabelPlacementTest, InkCoversTheQuadAndNothingElse) {
  const Placement& p = GetParam();
  SceneObject& parent = engine.screen().CreateObject("Parent");
  parent.transform().localScale = {p.parentScale, p.parentScale, 1.0f};
  // Dividing by the parent's scale cancels it, so `position` is where the label ends up on the
  // screen. For the halved parent, (150, 100) becomes (300, 200) locally and is scaled back to
  // (150, 100).
  RichTextLabel& label = AddLabel("I", "I", 80.0f, p.position * (1.0f / p.parentScale), &parent);
  label.sceneObject().transform().localRotation = Rotation3D::Euler(0.0f, 0.0f, p.degrees);
  engine.RunFrame();
  // The ink can only be matched to the quads if there is exactly one bar; a second glyph would
  // leave a gap between them.
  ASSERT_EQ(label.textGeometry().subMeshes.at(0).mesh.glyphs.size(), 1u);

  const std::shared_ptr<ImageTexture> shot = Capture();
  const Box quads = QuadsOf(label);
  ExpectInkOnQuads(*shot, quads);
  // The middle of the upright box is also the middle of the turned quad, so this point lies on the
  // bar at any angle.
  const Vector2D centre{(quads.left + quads.right) * 0.5f, (quads.bottom + quads.top) * 0.5f};
  EXPECT_EQ(PixelAt(*shot, centre.x, centre.y), RgbaColour32(255, 255, 255, 255)) << "solid in the middle";
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, LabelPlacementTest,
    ::testing::Values(Placement{"centred", {200.0f, 150.0f, 0.0f}, 0.0f, 1.0f},
                      Placement{"moved", {90.0f, 230.0f, 0.0f}, 0.0f, 1.0f},
                      Placement{"quarter turn", {260.0f, 120.0f, 0.0f}, 90.0f, 1.0f},
                      Placement{"turned 30 degrees", {200.0f, 150.0f, 0.0f}, 30.0f, 1.0f},
                      Placement{"parent scaled twice", {200.0f, 150.0f, 0.0f}, 0.0f, 2.0f},
                      Placement{"parent halved, turned", {150.0f, 100.0f, 0.0f}, -45.0f, 0.5f}),
    testing::CaseName());

struct Hiding {
  const char* name;
  // A plain function pointer is enough because the lambdas below capture nothing; they get all
  // they need as arguments.
  void (*hide)(RichTextLabel& label, SceneObject& parent);
};

std::ostream& operator<<(std::ostream& os, const Hiding& h) {
  return os << h.name;
}

class HiddenLabelTest : public RendererTest, public ::testing::WithParamInterface<Hiding> {};

TEST_P(HiddenLabelTest, DrawsNothing) {
  SceneObject& parent = engine.screen().CreateObject("Panel");
  RichTextLabel& shown = AddLabel("Shown", "H", 60.0f, {100.0f, 150.0f, 0.0f});
  RichTextLabel& hidden = AddLabel("Hidden", "I", 60.0f, {300.0f, 150.0f, 0.0f}, &parent);
  engine.RunFrame();
  // Without geometry from an earlier layout, the label would draw nothing whether it was hidden or
  // not, and the test would prove nothing.
  ASSERT_FALSE(hidden.textGeometry().subMeshes.at(0).mesh.glyphs.empty()) << "laid out before it is hidden";

  // No frame runs between hiding and capturing, so the renderer itself has to leave the label out.
  // `hidden` may be destroyed by now and must not be used after this; its ink would show up as
  // stray pixels away from the other label's quads.
  GetParam().hide(hidden, parent);
  ExpectInkOnQuads(*Capture(), QuadsOf(shown));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HiddenLabelTest,
    ::testing::Values(
        Hiding{"object inactive",
               [](RichTextLabel& l, SceneObject&) { l.sceneObject().SetObjectActive(false); }},
        Hiding{"parent inactive", [](RichTextLabel&, SceneObject& p) { p.SetObjectActive(false); }},
        Hiding{"label switched off", [](RichTextLabel& l, SceneObject&) { l.SetEnabled(false); }},
        Hiding{"label destroyed this frame", [](RichTextLabel& l, SceneObject&) { DestroyComponent(l); }},
        Hiding{"object destroyed this frame",
               [](RichTextLabel& l, SceneObject&) { DestroyObject(l.sceneObject()); }}),
    testing::CaseName());

TEST_F(RendererTest, GlyphsFollowTheirDeformedQuads) {
  RichTextLabel& label = AddLabel("Label", "I", 80.0f, {150.0f, 150.0f, 0.0f});
  engine.RunFrame();
  // An effect moves the quad 100 pixels right and leans its top 30 pixels further.
  std::vector<Vector3D> moved = label.textGeometry().subMeshes[0].positions;
  // Corners run bottom-left, top-left, top-right, bottom-right, so 1 and 2 are the top ones; they
  // move 130 pixels and the others 100.
  for (std::size_t i = 0; i < moved.size(); ++i) moved[i].x += (i == 1 || i == 2) ? 130.0f : 100.0f;
  // Set after the frame and captured without another one, so that a new layout has no chance to
  // replace the moved corners.
  label.SetMeshPositions(0, moved);

  const std::shared_ptr<ImageTexture> shot = Capture();
  const Box quads = QuadsOf(label);
  ExpectInkOnQuads(*shot, quads);
  // The bar leans: its ink starts further right near the top than near the bottom.
  const auto firstInk = [&](float y) {
    for (int x = 0; x < kWidth; ++x) {
      if (PixelAt(*shot, static_cast<float>(x), y).r > 128) return x;
    }
    return -1;
  };
  // The rows sampled lie 3 pixels inside each end, so they see only part of the 30-pixel lean. For
  // a quad 60 pixels high the expected shift is 30 * 54 / 60 = 27.
  EXPECT_NEAR(firstInk(quads.top - 3.0f) - firstInk(quads.bottom + 3.0f),
              30.0f * (quads.top - quads.bottom - 6.0f) / (quads.top - quads.bottom), 2.0f);
}

TEST_F(RendererTest, VertexColoursTintTheGlyphCornerByCorner) {
  RichTextLabel& label = AddLabel("Label", "H", 100.0f, {200.0f, 150.0f, 0.0f});
  const RgbaColour red{1, 0, 0, 1};
  const RgbaColour blue{0, 0, 1, 1};
  label.SetCornerColours({red, red, blue, blue});  // bottom-left, top-left, top-right, bottom-right
  engine.RunFrame();
  const std::shared_ptr<ImageTexture> shot = Capture();
  const Box quads = QuadsOf(label);
  const float middle = (quads.bottom + quads.top) * 0.5f;
  // Inside the left and right stems of the H.
  const RgbaColour32 left = PixelAt(*shot, quads.left + 4.0f, middle);
  const RgbaColour32 right = PixelAt(*shot, quads.right - 4.0f, middle);
  // The colour shifts gradually from left to right across the quad, so 4 pixels in from the edge
  // it is no longer pure; the limits of 200 and 50 leave room for that.
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 50);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 50);
}

TEST_F(RendererTest, SyntheticItalicLeansTheGlyphWithItsQuad) {
  const auto file = engine.fonts().FindShipped("DejaVu Sans", FontStyle::Normal, true);
  ASSERT_TRUE(file.has_value());
  // Only the upright file is loaded into this font, so the italic asked for below has to be made
  // by slanting its glyphs.
  FontLoadResult single = engine.fonts().LoadFile(file->path);
  ASSERT_TRUE(single) << single.error->message;
  RichTextLabel& label = AddLabel("Label", "I", 100.0f, {200.0f, 150.0f, 0.0f});
  label.SetFont(single.font);
  label.SetFontStyle(FontStyle::Italic);
  engine.RunFrame();
  // Makes sure the slant really is synthetic; if a true italic had been used, the picture could
  // match its quads without testing anything here.
  ASSERT_TRUE(label.textGeometry().subMeshes[0].material.syntheticItalic);

  const std::shared_ptr<ImageTexture> shot = Capture();
  ExpectInkOnQuads(*shot, QuadsOf(label));
}

TEST_F(RendererTest, ALabelWhoseFontChangedSinceItsLayoutDrawsItsLastLayoutUntilTheNext) {
  const auto file = engine.fonts().FindShipped("DejaVu Sans Mono", FontStyle::Normal, true);
  ASSERT_TRUE(file.has_value());
  RichTextLabel& label = AddLabel("Label", "I", 80.0f, {200.0f, 150.0f, 0.0f});
  label.SetFont(engine.fonts().LoadFile(file->path).font);
  engine.RunFrame();
  // The label held the only reference to the old font; its geometry still names it until the next layout,
  // so the label keeps it alive and draws the old layout meanwhile.
  const auto oldQuads = QuadsOf(label);
  // The font changes but no frame runs, so the geometry is still that of the old font. This is why
  // the old quads were read before the change.
  label.SetFont(engine.defaultFont());
  ExpectInkOnQuads(*Capture(), oldQuads);
  // Only this frame lays the label out in the new font; from then on the ink has to match the new
  // quads.
  engine.RunFrame();
  ExpectInkOnQuads(*Capture(), QuadsOf(label));
}

TEST_F(RendererTest, GraphicsAndLabelsDrawInTreeOrderWithTheirTextures) {
  // `area` in the parent's rectangle; a root has none, so its object is placed directly.
  const auto addGraphic = [](SceneObject& object, Rectangle2D area) -> SceneObject& {
    // With the pivot and anchors at zero, the anchored position is the bottom-left corner, so
    // `area` can be read directly as left, bottom, width and height.
    object.AddComponent<RectLayout>([&](RectLayout& r) {
      r.SetPivot({0.0f, 0.0f});
      r.SetFixedSize({0.0f, 0.0f}, area.size());
      r.SetAnchoredPosition(area.min());
    });
    if (object.parent() == nullptr) object.transform().localPosition = {area.x, area.y, 0.0f};
    return object;
  };
  // Back covers 50 to 250 both ways. Front sits 100 further in from its corner and so covers 150
  // to 350 by 150 to 250, partly over Back and partly over the bare background.
  SceneObject& back = addGraphic(engine.screen().CreateObject("Back"), {50, 50, 200, 200});
  back.AddComponent<UiGraphic>([](UiGraphic& g) { g.SetColour({1, 0, 0, 1}); });
  // A child draws after its parent, over it; its texture is tinted by the graphic's colour.
  SceneObject& front = addGraphic(back.CreateChild("Front"), {100, 100, 200, 100});
  auto texture = std::make_shared<ImageTexture>(2, 1);
  texture->SetPixels32(std::vector<RgbaColour32>{{0, 255, 0, 255}, {0, 0, 255, 255}});
  // Near the left edge the sample reaches past the first texel. With repeat it would pick up blue
  // from the other end, and the check for no blue at all would fail.
  texture->SetWrapMode(TextureWrapMode::Clamp);
  front.AddComponent<TextureView>([&](TextureView& v) {
    v.SetTexture(texture);
    v.SetColour({1, 1, 1, 0.5f});
  });
  RichTextLabel& label = AddLabel("Label", "I", 60.0f, {60.0f, 60.0f, 0.0f}, &front);
  engine.RunFrame();

  const std::shared_ptr<ImageTexture> shot = Capture();
  EXPECT_EQ(PixelAt(*shot, 60, 60), RgbaColour32(255, 0, 0, 255)) << "back alone";
  EXPECT_EQ(PixelAt(*shot, 20, 20), kBackground) << "outside everything";
  // Half-opaque green over opaque red keeps half of each, about 128.
  const RgbaColour32 overLeft = PixelAt(*shot, 160, 190);  // over the back, left half of the texture
  EXPECT_NEAR(overLeft.r, 128, 2);
  EXPECT_NEAR(overLeft.g, 128, 2);
  EXPECT_EQ(overLeft.b, 0);
  // Front has only the black background under it here, so half-opaque blue leaves 128 blue and
  // nothing else.
  const RgbaColour32 overRight = PixelAt(*shot, 340, 200);  // right of the back, right half of the texture
  EXPECT_EQ(overRight.r, 0);
  EXPECT_EQ(overRight.g, 0);
  EXPECT_NEAR(overRight.b, 128, 2);
  const Box quads = QuadsOf(label);
  EXPECT_EQ(PixelAt(*shot, (quads.left + quads.right) * 0.5f, (quads.bottom + quads.top) * 0.5f),
            RgbaColour32(255, 255, 255, 255))
      << "the label, last in the tree, on top";
}

// A turned panel: its outline is smooth (pixels partly covered along it) while the diagonal its two
// triangles share leaves no seam (every pixel well inside is fully covered, exactly once).
// Triangles thrown anywhere, many of them across band edges, translucent, textured or plain, some with
// shared edges and some outside the canvas, half of them inside a mask.
class RandomTriangles : public UiGraphic {
 public:
  RandomTriangles() { SetUseLegacyMeshGeneration(false); }
  // The generator is made anew from the seed each time the mesh is built, so building it again
  // gives the same triangles. No expected picture is stored: tests compare captures from the same
  // run only.
  std::uint32_t seed = 0;

 protected:
  void OnPopulateMesh(MeshBuilder& builder) override {
    builder.Clear();
    std::mt19937 random(seed);
    // Corners may fall up to 40 pixels outside the 400 by 300 picture, so some triangles are cut
    // by its edges. The range stays the same when a larger picture is captured.
    std::uniform_real_distribution<float> x(-40.0f, kWidth + 40.0f);
    std::uniform_real_distribution<float> y(-40.0f, kHeight + 40.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::uint32_t t = 0; t < 150; ++t) {
      // Every other triangle shares its first edge with the one before, so some edges stay exact.
      const bool joined = t % 2 == 1;
      for (int k = joined ? 1 : 0; k < 3; ++k) {
        // The language does not fix the order in which these four arguments are evaluated, so
        // another compiler may give the channels in a different order. That is harmless as long as
        // no test expects particular colours.
        const RgbaColour32 colour(
            static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
            static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)));
        builder.AddVertex({x(random), y(random), 0.0f}, colour, {unit(random), unit(random)});
      }
      // A joined step adds two vertices to the three before it. If those are 0, 1 and 2, the new
      // ones are 3 and 4, and the triangles are (0, 3, 4) and (3, 1, 4): they share the edge from
      // 3 to 4 and reuse two corners of the earlier triangle.
      const auto last = static_cast<std::uint32_t>(builder.vertexCount()) - 1;
      if (joined) {
        builder.AddTriangle(last - 4, last - 1, last);
        builder.AddTriangle(last - 1, last - 3, last);
      } else {
        builder.AddTriangle(last - 2, last - 1, last);
      }
    }
  }
};

TEST_F(RendererTest, RandomTrianglesDrawTheSameOnAnyNumberOfThreads) {
  auto texture = std::make_shared<ImageTexture>(3, 2);
  texture->SetPixels32(std::vector<RgbaColour32>{{255, 0, 0, 255},
                                                 {0, 255, 0, 128},
                                                 {0, 0, 255, 255},
                                                 {255, 255, 0, 0},
                                                 {0, 255, 255, 200},
                                                 {9, 9, 9, 90}});
  texture->Apply();
  engine.screen().CreateObject("Plain").AddComponent<RandomTriangles>(
      [](RandomTriangles& g) { g.seed = 1u; });
  SceneObject& masked = engine.screen().CreateObject("Masked");
  masked.AddComponent<RectLayout>([](RectLayout& r) {
    r.SetPivot({0.0f, 0.0f});
    r.SetFixedSize({0.0f, 0.0f}, {233.0f, 171.0f});
  });
  // The fractional position puts the mask's edges between pixels, from 61.3 to 294.3 across and
  // from 37.7 to 208.7 up.
  masked.transform().localPosition = {61.3f, 37.7f, 0.0f};
  masked.AddComponent<RectMask>();
  masked.CreateChild("Textured").AddComponent<TextureView>([&](TextureView& v) { v.SetTexture(texture); });
  masked.CreateChild("Random").AddComponent<RandomTriangles>([](RandomTriangles& g) { g.seed = 2u; });
  engine.RunFrame();

  // The comparison between thread counts happens inside Capture. The check after it only makes
  // sure that the pictures were not all equally blank.
  const std::shared_ptr<ImageTexture> shot = Capture();
  EXPECT_NE(PixelAt(*shot, 150, 100), kBackground) << "the triangles drew";
}

TEST_F(RendererTest, ASmallCanvasIsDrawnOnOneThreadAndAScreenOnSeveral) {
  engine.screen().CreateObject("Plain").AddComponent<RandomTriangles>(
      [](RandomTriangles& g) { g.seed = 3u; });
  engine.RunFrame();
  // No thread count has been set on this renderer, so it chooses for itself: one thread for 64 by
  // 64, and as many as the processors and the upper limit allow for 1080 by 1920.
  ASSERT_TRUE(renderer.Capture(engine, 64, 64, kBlack));
  EXPECT_EQ(renderer.lastThreadCount(), 1u);
  ASSERT_TRUE(renderer.Capture(engine, 1080, 1920, kBlack));
  EXPECT_EQ(renderer.lastThreadCount(),
            std::min(Renderer::UsableProcessors(), Renderer::kMaxThreads));
  renderer.SetThreadCount(1);
  ASSERT_TRUE(renderer.Capture(engine, 1080, 1920, kBlack));
  EXPECT_EQ(renderer.lastThreadCount(), 1u) << "one thread forced";
}

// Starting the threads costs more than a few letters or a small panel take to draw: such a frame is drawn
// on the calling thread until a larger one has started them, and on them from then on.
TEST_F(RendererTest, ThreadsStartOnlyForAFrameWorthThem) {
  // With one processor the expected count is 1 at each stage, and the steps could not be told
  // apart.
  if (std::min(Renderer::UsableProcessors(), Renderer::kMaxThreads) < 2) GTEST_SKIP() << "one processor";
  const auto panel = [&](const char* name, Vector2D size) -> SceneObject& {
    SceneObject& object = engine.screen().CreateObject(name);
    object.AddComponent<RectLayout>([&](RectLayout& r) {
      r.SetPivot({0.0f, 0.0f});
      r.SetFixedSize({0.0f, 0.0f}, size);
    });
    object.AddComponent<UiGraphic>();
    return object;
  };
  // The panel is 200 * 200 = 40,000 pixels of a picture of 2,073,600: what counts is how much
  // there is to draw, not the size of the picture.
  panel("Small", {200.0f, 200.0f});
  engine.RunFrame();
  ASSERT_TRUE(renderer.Capture(engine, 1080, 1920, kBlack));
  EXPECT_EQ(renderer.lastThreadCount(), 1u) << "a small frame starts no threads";

  SceneObject& large = panel("Large", {1080.0f, 1920.0f});
  engine.RunFrame();
  ASSERT_TRUE(renderer.Capture(engine, 1080, 1920, kBlack));
  const std::size_t several = renderer.lastThreadCount();
  EXPECT_EQ(several, std::min(Renderer::UsableProcessors(), Renderer::kMaxThreads));

  // Leaves the same small panel that was drawn on one thread at first. The count must now stay up,
  // because the cost of starting the threads has already been paid.
  large.SetObjectActive(false);
  engine.RunFrame();
  ASSERT_TRUE(renderer.Capture(engine, 1080, 1920, kBlack));
  EXPECT_EQ(renderer.lastThreadCount(), several) << "once started, the threads share every frame";
}

#if defined(__linux__)
// Held to fewer processors (as taskset or a container does), the renderer starts no more threads.
TEST_F(RendererTest, TheThreadsFollowTheProcessorsTheProcessMayUse) {
  cpu_set_t all;
  // Keeps the set of processors the thread was allowed at the start, so it can be put back below.
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one processor here";
  EXPECT_EQ(Renderer::UsableProcessors(), static_cast<std::size_t>(CPU_COUNT(&all)));
  cpu_set_t two;
  CPU_ZERO(&two);
  // Takes the first two processors that are allowed, not simply 0 and 1, because the process may
  // already be barred from those.
  for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &two);
      ++kept;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
  const std::size_t usable = Renderer::UsableProcessors();
  engine.screen().CreateObject("Plain").AddComponent<RandomTriangles>(
      [](RandomTriangles& g) { g.seed = 4u; });
  engine.RunFrame();
  // The results are only stored here and checked after the processors are restored. An assertion
  // that failed before then would leave the function at once, and the tests that follow would run
  // on two processors.
  const bool captured = static_cast<bool>(renderer.Capture(engine, 1080, 1920, kBlack));
  const std::size_t threads = renderer.lastThreadCount();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(usable, 2u);
  ASSERT_TRUE(captured);
  EXPECT_EQ(threads, 2u);
}
#endif

TEST_F(RendererTest, APanelsOutlineIsSmoothAndItsInnerEdgeLeavesNoSeam) {
  SceneObject& panel = engine.screen().CreateObject("Panel");
  panel.AddComponent<RectLayout>([](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {160.0f, 100.0f}); });
  panel.transform().localPosition = {200.0f, 150.0f, 0.0f};
  panel.transform().localRotation = Rotation3D::Euler(0.0f, 0.0f, 30.0f);
  panel.AddComponent<UiGraphic>([](UiGraphic& g) { g.SetColour({1, 1, 1, 1}); });
  engine.RunFrame();
  const std::shared_ptr<ImageTexture> shot = Capture();
  const auto pixels = shot->GetPixels32().value();
  int partial = 0;
  int full = 0;
  for (const RgbaColour32& p : pixels) {
    // Pixels within 8 steps of either end are not counted as partial, so a hardly touched pixel
    // does not pass for a smooth edge.
    if (p.r == 255) ++full;
    if (p.r > 8 && p.r < 247) ++partial;
  }
  // The outline is about 520 pixels long; most pixels it crosses are partly covered.
  EXPECT_GT(partial, 300) << "smooth edges";
  EXPECT_NEAR(full, 160 * 100, 600) << "the area, less the edge pixels";
  // Every pixel well inside the panel, its shared diagonal included, is fully covered.
  const float c = std::cos(30.0f * 0.017453292f);
  const float sn = std::sin(30.0f * 0.017453292f);
  int shortOfFull = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - 200.0f;
      const float dy = static_cast<float>(y) + 0.5f - 150.0f;
      // Turns the offset from the panel's middle back by 30 degrees into the panel's own axes,
      // where it spans 80 pixels either side by 50. Pixel (200, 150) has the offset (0.5, 0.5) and
      // gives u = 0.68, v = 0.18.
      const float u = c * dx + sn * dy;
      const float v = -sn * dx + c * dy;
      // Staying 2 pixels inside the outline leaves out its smoothed pixels but keeps the diagonal.
      // If that edge were smoothed as well, two half covers would give 0.5 + 0.5 * 0.5 = 0.75,
      // about 191 instead of 255.
      if (std::fabs(u) < 78.0f && std::fabs(v) < 48.0f &&
          pixels[static_cast<std::size_t>(y * kWidth + x)] != RgbaColour32(255, 255, 255, 255)) {
        ++shortOfFull;
      }
    }
  }
  EXPECT_EQ(shortOfFull, 0) << "a seam inside the panel";
}

TEST_F(RendererTest, CaptureIsAReadableTextureThatEncodesAsPng) {
  AddLabel("Label", "H", 60.0f, {200.0f, 150.0f, 0.0f});
  engine.RunFrame();
  const std::shared_ptr<ImageTexture> shot = Capture();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width(), kWidth);
  EXPECT_EQ(shot->height(), kHeight);
  EXPECT_TRUE(shot->isReadable());
  EXPECT_EQ(shot->name(), "Screen capture");
  // The finished picture reaches the texture in a single update.
  EXPECT_EQ(shot->updateCount(), 1u);
  const auto png = EncodePng(*shot);
  ASSERT_TRUE(png) << png.error().message;
  ImageTexture decoded;
  // PNG loses nothing, so the decoded pixels must equal the captured ones exactly.
  ASSERT_TRUE(DecodeImage(png.value(), "capture", decoded));
  EXPECT_TRUE(std::equal(decoded.GetPixels32()->begin(), decoded.GetPixels32()->end(),
                         shot->GetPixels32()->begin(), shot->GetPixels32()->end()));

  // Needs no Renderer from the caller, and must still match the picture made by the fixture's
  // renderer.
  const auto once = CaptureScreen(engine, kWidth, kHeight, kBlack);
  ASSERT_TRUE(once);
  EXPECT_TRUE(std::equal(once.value()->GetPixels32()->begin(), once.value()->GetPixels32()->end(),
                         shot->GetPixels32()->begin(), shot->GetPixels32()->end()))
      << "a one-off capture draws the same";
}

TEST_F(RendererTest, SizesOutsideTheTextureLimitsAreRefusedWithTheirNumbers) {
  struct Size {
    std::int32_t width;
    std::int32_t height;
  };
  // The last size has both sides within the limit and is refused all the same, so a limit on each
  // side alone would not be enough.
  for (const Size s : {Size{0, 10}, Size{10, -3}, Size{ImageTexture::kMaxSide + 1, 10},
                       Size{ImageTexture::kMaxSide, ImageTexture::kMaxSide}}) {
    const auto result = renderer.Capture(engine, s.width, s.height, kBlack);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.failedBecause(TextureErrorKind::InvalidArgument));
    // The message has to repeat the size as it was asked for, sign included, as in "10 x -3".
    EXPECT_NE(result.error().message.find(std::to_string(s.width) + " x " + std::to_string(s.height)),
              std::string::npos)
        << result.error().message;
  }
}

TEST_F(RendererTest, AWarmCaptureIntoTheSameTextureAllocatesNothing) {
  RichTextLabel& label = AddLabel("Label", "Quillora", 48.0f, {200.0f, 150.0f, 0.0f});
  label.SetFontStyle(FontStyle::BoldItalic);
  // Styled with every layer, the material's parameters read by name at each draw.
  auto material = std::make_shared<Material>("Styled");
  for (const std::string_view keyword :
       {font_material::kOutlineKeyword, font_material::kShadowKeyword, font_material::kGlowKeyword}) {
    material->EnableKeyword(keyword);
  }
  material->SetFloat(font_material::kOutlineWidth, 0.05f);
  material->SetFloat(font_material::kGlowSize, 0.1f);
  label.SetFontMaterial(material);
  SceneObject& panel = engine.screen().CreateObject("Panel");
  panel.AddComponent<RectLayout>([](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {100.0f, 100.0f}); });
  panel.transform().localPosition = {60.0f, 60.0f, 0.0f};
  panel.AddComponent<UiGraphic>();
  engine.RunFrame();
  ImageTexture target(kWidth, kHeight);
  target.SetReadable(false);
  // The first capture is allowed to allocate whatever the renderer keeps for later; only the
  // second is measured.
  ASSERT_TRUE(renderer.CaptureInto(engine, target, kBlack));

  // Created after the warm-up, with nothing but the capture between it and the check, so that no
  // other allocation is counted.
  testing::AllocationCounter allocations;
  ASSERT_TRUE(renderer.CaptureInto(engine, target, kBlack));
  EXPECT_EQ(allocations.count(), 0u);
  EXPECT_FALSE(target.isReadable()) << "its flag is kept";
  // One update for each of the two captures.
  EXPECT_EQ(target.updateCount(), 2u);
  target.SetReadable(true);
  // Makes sure the capture that allocated nothing did draw something.
  EXPECT_FALSE(InkOf(target).empty());
}

}  // namespace
}  // namespace quillora
