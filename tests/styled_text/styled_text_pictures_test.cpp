// Pictures of styled labels as the screens set them and the effects bend them, compared with reference
// pictures that were looked at when they were made. A picture that has no reference yet, or that differs
// from it, is written beside the test (pictures-actual/) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/media/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/text/font_library.h"
#include "platform/font_material.h"
#include "platform/image_texture.h"
#include "platform/material.h"
#include "platform/rect_layout.h"
#include "platform/rich_text_label.h"
#include "platform/scene_object.h"
#include "platform/texture_view.h"
#include "support/case_name.h"
#include "text_effects/circular_text_warp.h"
#include "text_effects/tattoo_effect_up.h"

namespace quillora {
namespace {

namespace fm = font_material;

// The references are found from the source tree whatever directory the test runs in, while
// pictures-actual/ is relative to the working directory.
const std::filesystem::path kReferences =
    std::filesystem::path(QUILLORA_SOURCE_DIR) / "tests" / "engine" / "render" / "references";

// A pixel differs when a channel is further off than this; a picture matches while few pixels differ
// and the mean difference stays small (other FreeType and HarfBuzz builds round a little differently).
constexpr int kChannelTolerance = 40;
// A share from 0 to 1, not a percentage. Of the 129600 pixels of a 360 by 360 picture, 518 may
// differ and 519 fail.
constexpr double kMaxDifferingShare = 0.004;
// In channel steps, averaged over the four channels and all pixels. It catches a slight change
// spread over the whole picture: every channel off by 2 gives no differing pixel at all, yet a
// mean of 2.0.
constexpr double kMaxMeanDifference = 1.0;

// A failed ASSERT_TRUE leaves only this function, so the caller still goes on to report its own
// mismatch.
void WritePng(const ImageTexture& picture, const std::filesystem::path& path) {
  const auto png = EncodePng(picture);
  ASSERT_TRUE(png) << png.error().message;
  std::filesystem::create_directories(path.parent_path());
  // The stream does not create directories, so they have to exist by now. Binary mode keeps the
  // PNG's bytes from newline translation on platforms that do it.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.value().data()),
            static_cast<std::streamsize>(png.value().size()));
}

// Returns void because FAIL and the ASSERT macros need it. They end this helper but not the test
// that called it, so checks after the call still run.
void ExpectMatchesReference(const ImageTexture& picture, const std::string& name) {
  const std::filesystem::path actual = std::filesystem::path("pictures-actual") / (name + ".png");
  ImageTexture reference;
  const TextureStatus loaded = LoadImageFile(kReferences / (name + ".png"), reference);
  // A missing reference fails the test instead of being adopted, so a new picture does not pass
  // until its reference is put in place.
  if (!loaded) {
    WritePng(picture, actual);
    FAIL() << "no reference picture " << name << ".png (" << loaded.error().message << "); this run's is at "
           << std::filesystem::absolute(actual);
  }
  // The loop below uses one index for both pixel arrays, so equal sizes must be settled before it
  // starts.
  ASSERT_EQ(reference.width(), picture.width()) << name;
  ASSERT_EQ(reference.height(), picture.height()) << name;
  const auto want = reference.GetPixels32().value();
  const auto got = picture.GetPixels32().value();
  std::int64_t differing = 0;
  double total = 0.0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const int d[4] = {std::abs(got[i].r - want[i].r), std::abs(got[i].g - want[i].g),
                      std::abs(got[i].b - want[i].b), std::abs(got[i].a - want[i].a)};
    // The worst channel decides whether a pixel differs, while the mean takes in all four.
    // Differences of 41, 0, 0 and 0 count one differing pixel and add 10.25 to the total; 40, 0, 0
    // and 0 count none but still add 10.
    const int worst = std::max({d[0], d[1], d[2], d[3]});
    if (worst > kChannelTolerance) ++differing;
    total += (d[0] + d[1] + d[2] + d[3]) / 4.0;
  }
  const double share = static_cast<double>(differing) / static_cast<double>(got.size());
  const double mean = total / static_cast<double>(got.size());
  // Either limit alone is enough to fail: the share finds strong local changes, the mean finds
  // weak ones everywhere.
  if (share > kMaxDifferingShare || mean > kMaxMeanDifference) {
    WritePng(picture, actual);
    ADD_FAILURE() << name << ": " << differing << " pixels differ (" << share * 100.0
                  << "%), mean difference " << mean << "; this run's picture is at "
                  << std::filesystem::absolute(actual);
  }
}

// A checkerboard picture of two colours, cells of eight texels.
std::shared_ptr<ImageTexture> Checkerboard(RgbaColour32 a, RgbaColour32 b) {
  // 64 by 32 texels make 8 by 4 cells. Integer division gives the cell, and an even sum of its
  // column and row picks `a`: texel (0, 0) is `a`, (8, 0) is `b` and (8, 8) is `a` again.
  auto texture = std::make_shared<ImageTexture>(64, 32, "Checkerboard");
  for (std::int32_t y = 0; y < 32; ++y) {
    for (std::int32_t x = 0; x < 64; ++x) texture->SetPixel32(x, y, ((x / 8) + (y / 8)) % 2 == 0 ? a : b);
  }
  // Opposite edges of the board have different colours, so sampling that wrapped around would
  // bleed the wrong one into the border.
  texture->SetWrapMode(TextureWrapMode::Clamp);
  texture->Apply();
  return texture;
}

// gtest builds a new fixture for each test, so labels, materials and frames of one test don't
// reach another. A test adds its labels, styles them through the returned references, then calls
// Capture as often as it needs.
class StyledTextPictures : public ::testing::Test {
 protected:
  // The label belongs to an object on the engine's screen, so the returned reference must not be
  // used beyond the fixture. `at` counts y upwards: a label at y 150 of a 200-high capture is
  // looked for in pixel rows 100 to 199.
  RichTextLabel& AddLabel(const char* name, const std::string& text, float size, Vector2D at,
                          Vector2D box = {600.0f, 120.0f}) {
    SceneObject& object = engine.screen().CreateObject(name);
    object.transform().localPosition = {at.x, at.y, 0.0f};
    object.AddComponent<RectLayout>([&](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, box); });
    return object.AddComponent<RichTextLabel>([&](RichTextLabel& l) {
      l.SetText(text);
      l.SetFontSize(size);
      l.SetAlignment(TextAlignment::Centre);
    });
  }

  // The single-threaded drawing is the picture that is returned; the threaded ones are only
  // compared with it. Each call runs frames first, so it can be repeated after a change to a label
  // or its material.
  std::shared_ptr<ImageTexture> Capture(std::int32_t width, std::int32_t height, RgbaColour background) {
    engine.RunFrames(2);
    renderer.SetThreadCount(1);
    auto shot = renderer.Capture(engine, width, height, background);
    EXPECT_TRUE(shot) << shot.error().message;
    // Callers dereference the result at once, so a failed capture yields a texture of the
    // requested size, not null. The check above is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    if (!shot) return std::make_shared<ImageTexture>(width, height);
    // Drawn by several threads sharing its bands, the picture is the same to the bit.
    for (const std::size_t threads : {3u, 8u}) {
      // The renderer is left at eight threads after the loop, which is why Capture sets the count
      // back to one each time it starts.
      renderer.SetThreadCount(threads);
      auto banded = renderer.Capture(engine, width, height, background);
      EXPECT_TRUE(banded && std::ranges::equal(banded.value()->GetPixels32().value(),
                                               shot.value()->GetPixels32().value()))
          << "drawn by " << threads << " threads the picture differs";
    }
    return shot.value();
  }

  Engine engine{{std::make_shared<ManualFrameClock>()}};
  Renderer renderer;
};

// `name` serves twice: it is the file name of the reference without its extension, and it names
// the case in the test list. It must therefore be unique within its suite.
struct OutlineCase {
  const char* name;
  float width;  // ems
};

// gtest prints parameters through this operator, and CaseName builds the test name from that text.
// Without it the name would come from a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const OutlineCase& c) {
  return os << c.name;
}

class OutlineAroundACircle : public StyledTextPictures, public ::testing::WithParamInterface<OutlineCase> {};

// The label's own outline stays an even band around every letter the circle layout turns.
TEST_P(OutlineAroundACircle, MatchesItsReference) {
  RichTextLabel& label = AddLabel("Circled", "QUILLORA ROUND ", 40.0f, {180.0f, 130.0f}, {800.0f, 44.0f});
  label.SetColour({0.95f, 0.35f, 0.2f, 1.0f});
  // At font size 40 the two widths, 0.04 and 0.12 em, come to 1.6 and 4.8 units.
  label.SetOutline({0.1f, 0.1f, 0.25f, 1.0f}, GetParam().width);
  label.sceneObject().AddComponent<Dralune::CircularTextWarp>([](Dralune::CircularTextWarp& c) {
    c.LoadStoredValues({false, 0.0f, 110.0f});
  });
  ExpectMatchesReference(*Capture(360, 360, RgbaColour::White()), GetParam().name);
}

// The leading `::` matters: inside this namespace plain `testing` finds quillora::testing, where
// CaseName lives, and gtest's own names need `::testing`.
INSTANTIATE_TEST_SUITE_P(Widths, OutlineAroundACircle,
                         ::testing::Values(OutlineCase{"outline_circle_thin", 0.04f},
                                           OutlineCase{"outline_circle_wide", 0.12f}),
                         testing::CaseName());

// `style` is a plain function pointer, so the lambdas given for it cannot capture anything; all
// they work on is the material passed in.
struct ArchCase {
  const char* name;
  RgbaColour background;
  void (*style)(Material&);
};

std::ostream& operator<<(std::ostream& os, const ArchCase& c) {
  return os << c.name;
}

class ArchedStyles : public StyledTextPictures, public ::testing::WithParamInterface<ArchCase> {};

// Shadow and glow follow each letter the arch effect tilts and enlarges.
TEST_P(ArchedStyles, MatchesItsReference) {
  auto material = std::make_shared<Material>("Arch font material");
  GetParam().style(*material);
  RichTextLabel& label = AddLabel("Arched", "ARCHED", 56.0f, {200.0f, 100.0f});
  label.SetFontMaterial(material);
  // This effect sits on an object of its own and reaches the label through a pointer, so the label
  // has to exist first. The circle warp is added to the label's own object instead.
  engine.screen().CreateObject("Arch").AddComponent<TattooEffectUp>([&](TattooEffectUp& t) {
    t.textComponent = &label;
    t.Curve = 2.0f;
    t.Curve2 = 1.5f;
    t.FScale = 1.3f;
    t.LScale = 1.3f;
  });
  ExpectMatchesReference(*Capture(400, 200, GetParam().background), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, ArchedStyles,
    ::testing::Values(ArchCase{"arch_shadow",
                               {0.95f, 0.93f, 0.85f, 1.0f},
                               [](Material& m) {
                                 m.SetColour(fm::kFaceColour, {0.2f, 0.45f, 0.8f, 1.0f});
                                 // Setting the parameters is not enough: a layer draws only once
                                 // its keyword is enabled, which the Keywords tests below check.
                                 m.EnableKeyword(fm::kShadowKeyword);
                                 m.SetColour(fm::kShadowColour, {0.0f, 0.0f, 0.0f, 0.6f});
                                 m.SetVector(fm::kShadowOffset, {0.06f, -0.06f, 0.0f, 0.0f});
                                 m.SetFloat(fm::kShadowSoftness, 0.08f);
                                 m.SetFloat(fm::kShadowDilation, 0.01f);
                               }},
                      ArchCase{"arch_glow",
                               {0.08f, 0.08f, 0.18f, 1.0f},
                               [](Material& m) {
                                 m.EnableKeyword(fm::kGlowKeyword);
                                 m.SetColour(fm::kGlowColour, {1.0f, 0.75f, 0.2f, 0.9f});
                                 m.SetFloat(fm::kGlowSize, 0.18f);
                                 m.SetFloat(fm::kGlowStrength, 1.0f);
                               }}),
    testing::CaseName());

// A half-transparent outlined label over a picture, captured over nothing: the picture shows through the
// letters without dark fringes, and what nothing covers stays transparent in the saved PNG.
TEST_F(StyledTextPictures, ASemiTransparentLabelOverAPictureMatchesItsReference) {
  SceneObject& picture = engine.screen().CreateObject("Picture");
  picture.transform().localPosition = {160.0f, 80.0f, 0.0f};
  // Centred at (160, 80), the picture spans x from 20 to 300 and y from 20 to 140, which leaves a
  // border 20 pixels wide that nothing covers.
  picture.AddComponent<RectLayout>([](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {280.0f, 120.0f}); });
  const auto board = Checkerboard({40, 60, 120, 255}, {235, 200, 90, 255});
  picture.AddComponent<TextureView>([&](TextureView& v) { v.SetTexture(board); });
  RichTextLabel& label = AddLabel("Glass", "Glass", 72.0f, {160.0f, 80.0f});
  label.SetColour({1.0f, 1.0f, 1.0f, 0.5f});
  label.SetOutline({0.6f, 0.0f, 0.1f, 1.0f}, 0.06f);
  // The background has zero alpha, so any opacity in the capture comes from the picture or the
  // label.
  const auto shot = Capture(320, 160, {0.0f, 0.0f, 0.0f, 0.0f});
  ExpectMatchesReference(*shot, "translucent_label_over_picture");

  // The comparison above reads the capture from memory. This round trip through PNG checks that
  // the alpha also survives saving.
  const auto png = EncodePng(*shot);
  ASSERT_TRUE(png) << png.error().message;
  ImageTexture saved;
  ASSERT_TRUE(DecodeImage(png.value(), "capture", saved));
  const auto pixels = saved.GetPixels32().value();
  EXPECT_EQ(pixels[0], RgbaColour32(0, 0, 0, 0)) << "a corner nothing covers stays transparent";
  // Row 80, column 20 is index 25620: the first column the picture covers, at half height and left
  // of the label.
  EXPECT_EQ(pixels[static_cast<std::size_t>(80 * 320 + 20)].a, 255) << "the picture stays opaque";
}

struct ScriptCase {
  const char* name;
  const char* text;
};

std::ostream& operator<<(std::ostream& os, const ScriptCase& c) {
  return os << c.name;
}

class TypedScripts : public StyledTextPictures, public ::testing::WithParamInterface<ScriptCase> {};

// Right-to-left words run right to left, Arabic letters join, and a mixed line keeps each run's order.
TEST_P(TypedScripts, MatchesItsReference) {
  RichTextLabel& label = AddLabel("Typed", GetParam().text, 40.0f, {200.0f, 40.0f}, {400.0f, 60.0f});
  label.SetColour({0.1f, 0.1f, 0.15f, 1.0f});
  ExpectMatchesReference(*Capture(400, 80, RgbaColour::White()), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedScripts,
    ::testing::Values(ScriptCase{"hebrew_word", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},  // shalom
                      ScriptCase{"arabic_word", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"},  // salam
                      ScriptCase{"mixed_line",
                                 "Tel \xD7\xAA\xD7\x9C \xD8\xA8\xD9\x8A\xD8\xAA 42"}),  // Tel tel bayt 42
    testing::CaseName());

TEST_F(StyledTextPictures, AnEmojiMatchesItsReference) {
  FontLibrary fonts;
  // The glyphs come from a font that may not be installed, so its absence skips the test instead
  // of reporting a mismatch.
  if (!fonts.FindShipped(FontLibrary::kEmojiFamily, FontStyle::Normal, true)) {
    GTEST_SKIP() << "no colour emoji font on this machine";
  }
  RichTextLabel& label =
      // "Hi", a smile, a blossom, a thumbs up with a skin tone and a flag: the last two are sequences.
      AddLabel(
          "Emoji",
          "Hi "
          "\xF0\x9F\x98\x80\xF0\x9F\x8C\xB8\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",
          48.0f, {160.0f, 40.0f}, {320.0f, 70.0f});
  label.SetColour({0.1f, 0.1f, 0.15f, 1.0f});
  ExpectMatchesReference(*Capture(320, 80, RgbaColour::White()), "emoji");
}

// --- Materials ---------------------------------------------------------------------------------------

// The pixels of a picture that differ between two captures, inside a box (x0, y0 inclusive; x1, y1 not).
int ChangedPixels(const ImageTexture& a, const ImageTexture& b, int x0, int y0, int x1, int y1) {
  const auto pa = a.GetPixels32().value();
  const auto pb = b.GetPixels32().value();
  int changed = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const auto i = static_cast<std::size_t>(y * a.width() + x);
      if (pa[i] != pb[i]) ++changed;
    }
  }
  return changed;
}

TEST_F(StyledTextPictures, AMaterialSharedByTwoLabelsRestylesBothAndItsKeywordSwitchesItOff) {
  auto shared = std::make_shared<Material>("Shared font material");
  RichTextLabel& top = AddLabel("Top", "Top", 40.0f, {100.0f, 150.0f}, {200.0f, 60.0f});
  RichTextLabel& bottom = AddLabel("Bottom", "Bottom", 40.0f, {100.0f, 50.0f}, {200.0f, 60.0f});
  top.SetFontMaterial(shared);
  bottom.SetFontMaterial(shared);
  // The baseline already has the material attached, so later differences come from the glow alone.
  const auto plain = Capture(200, 200, RgbaColour::Black());

  shared->EnableKeyword(fm::kGlowKeyword);
  shared->SetColour(fm::kGlowColour, {0.2f, 1.0f, 0.4f, 1.0f});
  shared->SetFloat(fm::kGlowSize, 0.2f);
  const auto glowing = Capture(200, 200, RgbaColour::Black());
  // Each half holds 20000 pixels, so more than one in a hundred must change. Counting the halves
  // apart shows that both labels changed, not just one.
  EXPECT_GT(ChangedPixels(*plain, *glowing, 0, 100, 200, 200), 200) << "the top label glows";
  EXPECT_GT(ChangedPixels(*plain, *glowing, 0, 0, 200, 100), 200) << "the bottom label glows";

  // The glow's colour and size stay set; only the keyword goes.
  shared->DisableKeyword(fm::kGlowKeyword);
  const auto off = Capture(200, 200, RgbaColour::Black());
  EXPECT_EQ(ChangedPixels(*plain, *off, 0, 0, 200, 200), 0) << "switched off, the glow draws nothing";
}

struct KeywordCase {
  const char* name;
  std::string_view keyword;
};

std::ostream& operator<<(std::ostream& os, const KeywordCase& c) {
  return os << c.name;
}

class Keywords : public StyledTextPictures, public ::testing::WithParamInterface<KeywordCase> {};

// Every layer's parameters set, but only its keyword decides whether it draws.
TEST_P(Keywords, OffDrawsNothingExtraAndOnDraws) {
  // All three layers get visible parameters, but each case enables a single keyword on a fresh
  // material.
  auto material = std::make_shared<Material>("Styled");
  material->SetColour(fm::kOutlineColour, {1.0f, 0.0f, 0.0f, 1.0f});
  material->SetFloat(fm::kOutlineWidth, 0.08f);
  material->SetColour(fm::kShadowColour, {0.0f, 0.0f, 1.0f, 1.0f});
  material->SetVector(fm::kShadowOffset, {0.1f, -0.1f, 0.0f, 0.0f});
  material->SetColour(fm::kGlowColour, {0.0f, 1.0f, 0.0f, 1.0f});
  material->SetFloat(fm::kGlowSize, 0.2f);
  RichTextLabel& label = AddLabel("Label", "Key", 48.0f, {100.0f, 50.0f}, {200.0f, 80.0f});
  // Taken before the material is attached, so it shows the label's default look, against which
  // both later captures are measured.
  const auto bare = Capture(200, 100, RgbaColour::Black());
  label.SetFontMaterial(material);
  const auto off = Capture(200, 100, RgbaColour::Black());
  EXPECT_EQ(ChangedPixels(*bare, *off, 0, 0, 200, 100), 0)
      << "a material with its keywords off draws plain glyphs";
  material->EnableKeyword(GetParam().keyword);
  const auto on = Capture(200, 100, RgbaColour::Black());
  EXPECT_GT(ChangedPixels(*bare, *on, 0, 0, 200, 100), 100) << GetParam().name << " on draws";
}

INSTANTIATE_TEST_SUITE_P(Layers, Keywords,
                         ::testing::Values(KeywordCase{"outline", fm::kOutlineKeyword},
                                           KeywordCase{"shadow", fm::kShadowKeyword},
                                           KeywordCase{"glow", fm::kGlowKeyword}),
                         testing::CaseName());

}  // namespace
}  // namespace quillora
