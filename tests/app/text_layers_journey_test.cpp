// Journeys through the shadow and the glow of a studio's text: switched on, coloured from the palette and
// saved, they show in the saved picture around the letters; switched off, they leave no pixel behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "engine/media/image_codec.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "platform/font_material.h"
#include "platform/material.h"
#include "screens/kit.h"
#include "screens/text_layers.h"
#include "support/case_name.h"

namespace quillora::testing {
namespace {

namespace fm = font_material;
using Layer = screens::TextLayers::Layer;

// The pixels of a saved design that pass a test, and where they lie (x right, y up, as the texture counts).
struct Pixels {
  int count = 0;
  double meanX = 0.0;
  double meanY = 0.0;
  // The bounds start inside out, so the first match replaces all four. When nothing matches they
  // stay so, with a count of 0 and both means at 0.
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

// Makes one pass over the picture, gathering the count, the sums and the bounds together, and
// turns the sums into means at the end.
Pixels Find(const ImageTexture& picture, const std::function<bool(const RgbaColour&)>& wanted) {
  Pixels found;
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    for (std::int32_t x = 0; x < picture.width(); ++x) {
      const auto pixel = picture.GetPixel(x, y);
      // A pixel that cannot be read counts as no match, so an unreadable picture gives a count of
      // 0.
      if (!pixel || !wanted(*pixel)) continue;
      ++found.count;
      found.meanX += x;
      found.meanY += y;
      found.minX = std::min(found.minX, x);
      found.maxX = std::max(found.maxX, x);
      found.minY = std::min(found.minY, y);
      found.maxY = std::max(found.maxY, y);
    }
  }
  // Until here the means hold sums: matches at x = 10 and x = 20 have added up to 30 and become
  // 15. The test on the count keeps an empty result from dividing by zero.
  if (found.count > 0) {
    found.meanX /= found.count;
    found.meanY /= found.count;
  }
  return found;
}

// How many pixels of two pictures of one size differ.
int DifferingPixels(const ImageTexture& a, const ImageTexture& b) {
  // The loops follow the size of the first picture, so callers assert equal sizes before calling.
  int differing = 0;
  for (std::int32_t y = 0; y < a.height(); ++y) {
    for (std::int32_t x = 0; x < a.width(); ++x) {
      const auto pa = a.GetPixel(x, y);
      const auto pb = b.GetPixel(x, y);
      // There is no tolerance, and a pixel that either picture cannot give counts as differing. A
      // result of 0 therefore means that each pixel was read and is equal.
      if (!pa || !pb || !(*pa == *pb)) ++differing;
    }
  }
  return differing;
}

// The letters: the studio's dark ink.
bool IsInk(const RgbaColour& c) {
  // The limits take the solid middle of the letters and leave out their blended edges: ink of 0.1
  // mixed half and half with white gives 0.55, well above them.
  return c.r < 0.3f && c.g < 0.3f && c.b < 0.35f && c.a > 0.9f;
}

// Ties the place of a tap to a test for the colour it should give, so a case can pick a colour and
// then look for it in a saved file. The test is a plain function pointer, to which a lambda
// without captures converts, so the spots can be constexpr.
struct PaletteSpot {
  const char* name;
  // Where on the palette the user taps, as parts of its width and height from its lower-left corner.
  float across;
  float up;
  // Which pixels of the saved design are of that colour, as the layer draws it over the white card.
  bool (*isPicked)(const RgbaColour&);
};

// Only the lead over the other channels counts, so a half see-through red over white, such as 1.0,
// 0.5, 0.5, still passes. Greys and white, with equal channels, never do.
constexpr PaletteSpot kRed{"red", 0.05f, 0.5f,
                           [](const RgbaColour& c) { return c.r > c.g + 0.2f && c.r > c.b + 0.2f; }};
constexpr PaletteSpot kGreen{"green", 0.33f, 0.5f,
                             [](const RgbaColour& c) { return c.g > c.r + 0.2f && c.g > c.b + 0.2f; }};

// The steps the layer tests share. Save may be called again and again within a test, and
// PickColour and SwitchShowsOn each open the tab they need and leave it open.
class LayersJourney : public AppJourney {
 protected:
  void Open(std::string_view entry, std::string_view screen) {
    host.Start();
    Tap(entry);
    ASSERT_EQ(host.screenName(), screen);
  }

  // Saves the design, closes the dialog and reads the saved file back.
  std::unique_ptr<ImageTexture> Save() {
    // Counting from the number before lets one test save several times; the new file is then the
    // last in the gallery.
    const std::size_t before = host.gallery().saved().size();
    Tap("Canvas/Save");
    EXPECT_TRUE(FramesUntil([&] { return host.dialogs().openCount() == 1; }));
    EXPECT_EQ(host.gallery().saved().size(), before + 1);
    // The dialog has to be closed here: the next Save waits for exactly one open dialog and would
    // otherwise take this one for its own.
    EXPECT_TRUE(host.dialogs().PressButton(0));
    host.Settle();
    auto picture = std::make_unique<ImageTexture>();
    // After a failed save the texture is returned unfilled rather than as null, so callers can
    // dereference the result in any case.
    if (host.gallery().saved().size() == before + 1) {
      EXPECT_TRUE(LoadImageFile(host.gallery().saved().back(), *picture));
    }
    return picture;
  }

  void PickColour(const char* target, const PaletteSpot& spot) {
    Tap("Canvas/Tab Colour");
    Tap(std::string("Canvas/Colour panel/Target ") + target);
    // The rectangle is read only after the Colour tab is open. For kRed on a palette 200 wide, the
    // tap falls 200 * 0.05 = 10 from its left edge.
    const Rectangle2D r = screens::ScreenRect(*host.Find("Canvas/Colour panel/Palette"));
    host.TapAt({r.x + r.width * spot.across, r.y + r.height * spot.up});
  }

  // Fetched from the text on each call, so it is the material the design draws with at that
  // moment.
  Material& DesignMaterial() { return *DesignText().fontMaterial(); }
  // What the layer's switch shows, once its panel is open.
  bool SwitchShowsOn(std::string_view name) {
    // Opening the tab is part of the check, so the Glow tab stays open for whatever the test does
    // next.
    Tap("Canvas/Tab Glow");
    SceneObject* object = host.Find(std::string("Canvas/Glow panel/") + std::string(name));
    EXPECT_NE(object, nullptr) << name;
    // The null test repeats the EXPECT above it, which does not stop the function; a missing
    // switch then reads as off.
    return object != nullptr && object->FindComponent<Toggle>()->isOn();
  }
};

struct StudioCase {
  const char* name;
  const char* entry;
  std::string_view screen;
};

constexpr StudioCase kStudios[] = {
    {"circle", "Canvas/Open circle studio", screens::kCircleStudio},
    {"wave", "Canvas/Open wave studio", screens::kWaveStudio},
    {"arch", "Canvas/Open arch studio", screens::kArchStudio},
};

struct LayerCase {
  const char* name;  // the switch, and the palette's target
  Layer layer;
  // The material's keyword for the layer: enabled, the layer is drawn; disabled, it is not.
  const char* keyword;
  PaletteSpot colour;
};

// Each layer has its own colour, unlike the dark ink and the white card, so its pixels can be
// found by colour alone.
constexpr LayerCase kLayers[] = {
    {"Shadow", Layer::Shadow, "SHADOW", kRed},
    {"Glow", Layer::Glow, "GLOW", kGreen},
};

struct LayerInStudio {
  StudioCase studio;
  LayerCase layer;
};

void PrintTo(const LayerInStudio& c, std::ostream* os) {
  *os << c.layer.name << " in " << c.studio.name;
}

// Three studios times two layers give six cases, and a new row in either table joins in by itself.
std::vector<LayerInStudio> EveryLayerInEveryStudio() {
  std::vector<LayerInStudio> cases;
  for (const StudioCase& studio : kStudios) {
    for (const LayerCase& layer : kLayers) cases.push_back({studio, layer});
  }
  return cases;
}

class ALayer : public LayersJourney, public ::testing::WithParamInterface<LayerInStudio> {};

TEST_P(ALayer, SwitchedOnAndColouredItIsSavedAroundTheLettersAndSwitchedOffItLeavesNothing) {
  const LayerInStudio& c = GetParam();
  Open(c.studio.entry, c.studio.screen);
  // The plain design is the measure for the rest of the test: it gives the letters' place now and
  // is compared pixel by pixel at the end. The pointer is named so that the reference below stays
  // valid until then.
  const auto plainSave = Save();
  const ImageTexture& plain = *plainSave;
  ASSERT_GT(plain.width(), 0);
  const Pixels letters = Find(plain, IsInk);
  // Enough ink is needed for the later checks to mean something, since they use the letters'
  // count, bounds and centre.
  ASSERT_GT(letters.count, 500) << "the design shows its text";
  // With no such pixel beforehand, those found later can only come from the layer.
  EXPECT_EQ(Find(plain, c.layer.colour.isPicked).count, 0) << "nothing of that colour before";

  Tap("Canvas/Tab Glow");
  Tap(std::string("Canvas/Glow panel/") + c.layer.name);
  // Checked before the colour is picked, because a pick switches the layer on as well and would
  // hide a dead switch.
  EXPECT_TRUE(DesignMaterial().IsKeywordEnabled(c.layer.keyword));
  const std::array<RgbaColour, 4> corners = DesignText().cornerColours();
  PickColour(c.layer.name, c.layer.colour);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    EXPECT_EQ(DesignText().cornerColours()[i], corners[i]) << "the pick is the layer's, not the text's";
  }
  // The temporary picture lives until the end of this statement, and Find returns plain numbers,
  // so nothing refers to it afterwards.
  const Pixels layer = Find(*Save(), c.layer.colour.isPicked);
  // With 6000 ink pixels the layer must show more than 600 of its own. This also rules out an
  // empty result, whose inside-out bounds would pass the four checks below.
  EXPECT_GT(layer.count, letters.count / 10) << "the layer shows in the saved picture";
  // Around the letters, no further than the layer reaches.
  constexpr int kReach = 40;
  // The layer may pass the letters' box by 40 pixels on each side: if the ink starts at x = 200, a
  // layer pixel at 160 passes and one at 159 fails.
  EXPECT_GE(layer.minX, letters.minX - kReach);
  EXPECT_LE(layer.maxX, letters.maxX + kReach);
  EXPECT_GE(layer.minY, letters.minY - kReach);
  EXPECT_LE(layer.maxY, letters.maxY + kReach);
  if (c.layer.layer == Layer::Shadow) {
    // It falls down and to the right of the letters.
    EXPECT_GT(layer.meanX, letters.meanX);
    // The texture counts y upwards, so a lower mean is lower in the picture.
    EXPECT_LT(layer.meanY, letters.meanY);
  }

  Tap("Canvas/Tab Glow");
  // The same switch is tapped a second time and turns the layer off; its picked colour plays no
  // part from then on.
  Tap(std::string("Canvas/Glow panel/") + c.layer.name);
  EXPECT_FALSE(DesignMaterial().IsKeywordEnabled(c.layer.keyword));
  const auto offSave = Save();
  const ImageTexture& off = *offSave;
  ASSERT_EQ(off.width(), plain.width());
  ASSERT_EQ(off.height(), plain.height());
  // Both pictures come from the same run with the same font, so they can be compared exactly,
  // without the tolerance a stored reference needs.
  EXPECT_EQ(DifferingPixels(off, plain), 0) << "switched off, the layer draws nothing";
}

INSTANTIATE_TEST_SUITE_P(Studios, ALayer, ::testing::ValuesIn(EveryLayerInEveryStudio()), CaseName());

class LayerControls : public LayersJourney, public ::testing::WithParamInterface<LayerCase> {
 protected:
  void SetUp() override { Open("Canvas/Open circle studio", screens::kCircleStudio); }
};

void PrintTo(const LayerCase& c, std::ostream* os) {
  *os << c.name;
}

TEST_P(LayerControls, AStudioOpensWithTheLayerOff) {
  // The material is read before the Glow tab is opened, so opening the panel cannot be what sets
  // its state.
  EXPECT_FALSE(DesignMaterial().IsKeywordEnabled(GetParam().keyword));
  EXPECT_FALSE(SwitchShowsOn(GetParam().name));
}

TEST_P(LayerControls, PickingItsColourSwitchesItOnAndKeepsHowSeeThroughItIs) {
  const LayerCase& c = GetParam();
  Material& material = DesignMaterial();
  const std::string_view colourName = c.layer == Layer::Shadow ? fm::kShadowColour : fm::kGlowColour;
  // Taken before the pick, while the layer is still off, as the value the pick must leave alone.
  const float alpha = material.GetColour(colourName).a;
  PickColour(c.name, c.colour);
  EXPECT_TRUE(material.IsKeywordEnabled(c.keyword));
  EXPECT_TRUE(SwitchShowsOn(c.name)) << "the switch shows what the pick did";
  const RgbaColour picked = material.GetColour(colourName);
  // The palette's colour is tested on red, green and blue, with alpha filled in as 1; the layer's
  // own alpha is compared apart, below.
  EXPECT_TRUE(c.colour.isPicked({picked.r, picked.g, picked.b, 1.0f}));
  EXPECT_EQ(picked.a, alpha);
}

TEST_P(LayerControls, ItsPaletteTargetIsTheOneShownChosen) {
  Tap("Canvas/Tab Colour");
  Tap(std::string("Canvas/Colour panel/Target ") + GetParam().name);
  // All targets are visited, and comparing with `chosen` works both ways: the tapped one must wear
  // the accent colour and each of the others must not.
  for (const Ref<SceneObject>& target : Script().targetButtons) {
    ASSERT_NE(target.get(), nullptr);
    const bool chosen = screens::ButtonText(*target) == GetParam().name;
    EXPECT_EQ(target->FindComponent<Button>()->colours().normal == screens::theme::kAccent, chosen)
        << screens::ButtonText(*target);
  }
}

INSTANTIATE_TEST_SUITE_P(Layers, LayerControls, ::testing::ValuesIn(kLayers), CaseName());

struct SliderCase {
  const char* name;
  const char* slider;
  // In the slider's own units, which are hundredths of what the material holds: 12 on the slider
  // is 0.12 in the material.
  float value;
  // The layer the slider shows; none for the outline, which the Style panel switches on.
  const char* keyword;
  // What the material holds for the value, in ems of the text.
  std::function<float(const Material&)> read;
  float expected;
};

void PrintTo(const SliderCase& c, std::ostream* os) {
  *os << c.name;
}

class LayerSliders : public LayersJourney, public ::testing::WithParamInterface<SliderCase> {
 protected:
  void SetUp() override { Open("Canvas/Open circle studio", screens::kCircleStudio); }
};

TEST_P(LayerSliders, MovingASliderSetsTheMaterialAndShowsItsLayer) {
  const SliderCase& c = GetParam();
  Tap("Canvas/Tab Glow");
  // No switch is tapped first, so a keyword found enabled below was enabled by the slider.
  ASSERT_TRUE(host.SetSlider(std::string("Canvas/Glow panel/") + c.slider, c.value));
  EXPECT_NEAR(c.read(DesignMaterial()), c.expected, 1e-5f);
  // The outline has no keyword here, so its case checks the value alone.
  if (c.keyword != nullptr) {
    EXPECT_TRUE(DesignMaterial().IsKeywordEnabled(c.keyword));
  }
}

// The two shadow distance cases move the same slider to 12 and read one axis each: 0.12 to the
// right and -0.12, which is downward as y counts up. Glow strength goes above one, from 150 to
// 1.5.
INSTANTIATE_TEST_SUITE_P(
    Sliders, LayerSliders,
    ::testing::Values(SliderCase{"shadow_distance", "Shadow distance", 12.0f, "SHADOW",
                                 [](const Material& m) { return m.GetVector(fm::kShadowOffset).x; }, 0.12f},
                      SliderCase{"shadow_falls_downward", "Shadow distance", 12.0f, "SHADOW",
                                 [](const Material& m) { return m.GetVector(fm::kShadowOffset).y; }, -0.12f},
                      SliderCase{"shadow_softness", "Shadow softness", 20.0f, "SHADOW",
                                 [](const Material& m) { return m.GetFloat(fm::kShadowSoftness); }, 0.2f},
                      SliderCase{"glow_size", "Glow size", 40.0f, "GLOW",
                                 [](const Material& m) { return m.GetFloat(fm::kGlowSize); }, 0.4f},
                      SliderCase{"glow_strength", "Glow strength", 150.0f, "GLOW",
                                 [](const Material& m) { return m.GetFloat(fm::kGlowStrength); }, 1.5f},
                      SliderCase{"outline_softness", "Outline softness", 10.0f, nullptr,
                                 [](const Material& m) { return m.GetFloat(fm::kOutlineSoftness); }, 0.1f}),
    CaseName());

// One run of the app visits the three studios in turn, so materials shared between studios would
// show up.
TEST_F(LayersJourney, EachStudioDrawsItsTextWithTheMaterialItsControlsSet) {
  std::vector<std::shared_ptr<Material>> seen;  // held, so that no later material takes an earlier address
  host.Start();
  for (const StudioCase& studio : kStudios) {
    Tap(studio.entry);
    ASSERT_EQ(host.screenName(), studio.screen);
    const std::shared_ptr<Material>& material = DesignText().fontMaterial();
    ASSERT_NE(material, nullptr) << studio.name;
    // The text must draw with the very material the layer controls write to; with a mere copy,
    // moving a slider would change nothing on the screen.
    EXPECT_EQ(material, Script().layers->material()) << studio.name;
    for (const auto& earlier : seen)
      EXPECT_NE(material, earlier) << studio.name << " has a material of its own";
    // Copied before the studio is left, so the list shares ownership and the material outlives its
    // screen.
    seen.push_back(material);
    Tap("Canvas/Back");
  }
}

TEST_F(LayersJourney, ASoftOutlineDrawsNothingWhileTheTextHasNoOutline) {
  Open("Canvas/Open circle studio", screens::kCircleStudio);
  const auto plain = Save();
  Tap("Canvas/Tab Glow");
  // The outline's width is not touched, so softness alone must leave the design as it was, down to
  // the pixel.
  ASSERT_TRUE(host.SetSlider("Canvas/Glow panel/Outline softness", 20.0f));
  const auto soft = Save();
  ASSERT_EQ(soft->width(), plain->width());
  ASSERT_EQ(soft->height(), plain->height());
  EXPECT_EQ(DifferingPixels(*soft, *plain), 0);
}

TEST_F(LayersJourney, ASoftOutlineSpreadsTheOutlineOverMorePixels) {
  Open("Canvas/Open circle studio", screens::kCircleStudio);
  Tap("Canvas/Tab Style");
  // The outline needs a width before its colour can show in a saved picture.
  ASSERT_TRUE(host.SetSlider("Canvas/Style panel/Outline", 0.2f));
  PickColour("Outline", kRed);
  // The margin is 0.1 where kRed asks for 0.2, so faint edge pixels count too: 1.0, 0.85, 0.85
  // passes here and would fail there.
  const auto partlyRed = [](const RgbaColour& c) { return c.r > c.g + 0.1f && c.r > c.b + 0.1f; };
  const int sharp = Find(*Save(), partlyRed).count;
  ASSERT_GT(sharp, 500) << "the outline is drawn";
  Tap("Canvas/Tab Glow");
  ASSERT_TRUE(host.SetSlider("Canvas/Glow panel/Outline softness", 30.0f));
  // The same test is used on both pictures, so a higher count means that softening spread the red
  // and did not merely fade it.
  EXPECT_GT(Find(*Save(), partlyRed).count, sharp);
}

}  // namespace
}  // namespace quillora::testing
