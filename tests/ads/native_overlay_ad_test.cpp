/*
 * Checks how a style asset becomes the template style sent to the SDK, and how
 * NativeOverlayAdController loads, renders, shows, hides and destroys the ad it holds. The
 * conversion tests need no engine. The controller tests start the SDK first, hand a shared asset
 * to the controller and then compare the simulated network's records and the log with what is
 * expected. A load is answered later, so Settle must run between LoadAd and any check on the ad.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ads/ad_settings.h"
#include "ads/native_overlay_ad_controller.h"
#include "ads/native_overlay_ad_style.h"
#include "ads/native_text_style_data.h"
#include "ads_fixture.h"
#include "support/case_name.h"

namespace quillora::testing {
namespace {

using Tarvelin::NativeOverlayAdController;
using Tarvelin::NativeOverlayAdStyle;
using Tarvelin::NativeTextStyleData;
using FontStyle = OverlayFontStyle;

// Only a stored 0 gives "small"; any other number tried, negative ones included, falls back to
// "medium" instead of failing. The name is checked both directly and in the converted style, so
// the two cannot drift apart.
TEST(NativeOverlayAdStyle, TemplateNames) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "small"}, {1, "medium"}, {7, "medium"}, {-1, "medium"}};
  for (const auto& [stored, name] : cases) {
    NativeOverlayAdStyle style;
    style.Template = static_cast<NativeOverlayAdStyle::TemplateID>(stored);
    EXPECT_EQ(style.GetTemplateIDString(), name) << stored;
    EXPECT_EQ(style.CreateNativeAdTemplateStyle().templateId, name) << stored;
  }
}

// Both ends of the range are valid: 6 and 100 pass, while 5 and 101 become 14. An outside size is
// replaced by 14, not moved to the nearest bound, so 101 does not become 100.
TEST(NativeTextStyleData, FontSizesOutsideSixToHundredBecomeFourteen) {
  const std::pair<std::int32_t, int> cases[] = {
      {6, 6},    {100, 100}, {42, 42}, {5, 14},
      {101, 14}, {0, 14},    {-3, 14}, {std::numeric_limits<std::int32_t>::min(), 14}};
  for (const auto& [stored, sent] : cases) {
    NativeTextStyleData record;
    record.FontSize = stored;
    EXPECT_EQ(record.CreateNativeTemplateStyle().fontSize, sent) << stored;
    // The replacement happens only in the converted copy, so a stored value outside the range
    // survives conversion.
    EXPECT_EQ(record.FontSize, stored) << "the record keeps its value";
  }
}

TEST(NativeTextStyleData, ColoursAndAnyStoredStylePassUnchanged) {
  NativeTextStyleData record;
  // A new record is opaque black text on a fully transparent background, size 14, normal style.
  EXPECT_EQ(record.CreateNativeTemplateStyle(),
            (OverlayTextStyle{{0, 0, 0, 1}, {0, 0, 0, 0}, 14, FontStyle::Normal}));
  record.FontColor = {0.1f, 0.2f, 0.3f, 0.4f};
  record.BackgroundColor = {0.5f, 0.6f, 0.7f, 0.8f};
  // Unlike the font size, the style number is not checked on conversion: 9 goes in and 9 comes
  // out.
  record.Style = static_cast<FontStyle>(9);
  const OverlayTextStyle sent = record.CreateNativeTemplateStyle();
  EXPECT_EQ(sent.textColor, record.FontColor);
  EXPECT_EQ(sent.backgroundColor, record.BackgroundColor);
  EXPECT_EQ(static_cast<std::int32_t>(sent.style), 9);
}

// Pins the look of an asset nobody has edited. Changing a default in the asset or its text records
// changes what such assets send, and fails here.
TEST(NativeOverlayAdStyle, ANewAssetConvertsToTheDefaultLook) {
  const NativeOverlayAdStyle asset;
  EXPECT_EQ(asset.AdPosition.x, 0);
  EXPECT_EQ(asset.AdPosition.y, 0);
  const OverlayTemplateStyle style = asset.CreateNativeAdTemplateStyle();
  EXPECT_EQ(style.templateId, "medium");
  EXPECT_EQ(style.mainBackgroundColor, (RgbaColour{1, 1, 1, 1}));
  EXPECT_EQ(style.callToActionText,
            (OverlayTextStyle{{1, 1, 1, 1}, {0.2f, 0.4f, 0.8f, 1}, 15, FontStyle::Bold}));
  EXPECT_EQ(style.primaryText, (OverlayTextStyle{{0, 0, 0, 1}, {0, 0, 0, 0}, 16, FontStyle::Normal}));
  EXPECT_EQ(style.secondaryText,
            (OverlayTextStyle{{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 0}, 12, FontStyle::Normal}));
  EXPECT_EQ(style.tertiaryText,
            (OverlayTextStyle{{1, 235.0f / 255.0f, 4.0f / 255.0f, 1}, {0, 0, 0, 0}, 11, FontStyle::Normal}));
  // These compare floats exactly. 235/255 and 4/255, rounded to float, must be these very values,
  // so a default written as a shorter decimal such as 0.92 would fail.
  EXPECT_EQ(style.tertiaryText->textColor.g, 0.92156863f);
  EXPECT_EQ(style.tertiaryText->textColor.b, 0.015686275f);
}

// An absent record must reach the SDK as no style at all, not as a default one. Setting the
// primary size to 30 while the others keep 11 and 15 shows that no two of these share a record.
TEST(NativeOverlayAdStyle, AnAbsentRecordGivesAnAbsentTextStyleAndTheRecordsAreSeparate) {
  NativeOverlayAdStyle asset;
  asset.SecondaryText.reset();
  asset.PrimaryText->FontSize = 30;
  const OverlayTemplateStyle style = asset.CreateNativeAdTemplateStyle();
  EXPECT_FALSE(style.secondaryText.has_value());
  EXPECT_EQ(style.primaryText->fontSize, 30);
  EXPECT_EQ(style.tertiaryText->fontSize, 11);
  EXPECT_EQ(style.callToActionText->fontSize, 15);
}

class NativeOverlayTest : public AdsTest {
 protected:
  // Template and position differ from the defaults, "medium" and 0, 0, so a match in the tests
  // proves that the values came from this asset. The asset is filled in through a local pointer
  // and then kept as const, so tests cannot change it by accident.
  NativeOverlayTest() {
    StartSdk();
    auto asset = std::make_shared<NativeOverlayAdStyle>();
    asset->Template = NativeOverlayAdStyle::TemplateID::Small;
    asset->AdPosition = {24, 310};
    asset->NativeAdOptions.mediaAspectRatio = NativeOverlayOptions::MediaAspectRatio::Landscape;
    asset->NativeAdOptions.videoOptions.startMuted = false;
    style = asset;
  }

  // Passing false leaves the controller without a style asset, the case in which LoadAd must
  // refuse.
  NativeOverlayAdController& Add(bool withStyle = true) {
    return Object().AddComponent<NativeOverlayAdController>([&](NativeOverlayAdController& c) {
      if (withStyle) c.LoadStoredValues({style});
    });
  }
  // Lists live ads only, so a destroyed ad drops out and an empty result means that none is left.
  // The list is returned by value: keep it in a local before taking a reference to an element.
  std::vector<AdRecord> Overlays() const { return network.LiveAds(AdFormat::NativeOverlay); }

  std::shared_ptr<const NativeOverlayAdStyle> style;
};

TEST_F(NativeOverlayTest, ASuccessfulLoadRendersAndShowsTheAdWithTheAssetsStyle) {
  NativeOverlayAdController& controller = Add();
  controller.LoadAd();
  Settle();
  const std::vector<AdRecord> overlays = Overlays();
  // Must be an ASSERT, as the next line indexes the first element.
  ASSERT_EQ(overlays.size(), 1u);
  const AdRecord& ad = overlays[0];
  EXPECT_EQ(ad.adUnitId, ad_settings::kNativeOverlayUnitId);
  EXPECT_EQ(ad.lastRequest, AdRequest{});
  EXPECT_EQ(ad.nativeOptions, style->NativeAdOptions);
  EXPECT_EQ(ad.style, style->CreateNativeAdTemplateStyle());
  EXPECT_EQ(ad.x, 24);
  EXPECT_EQ(ad.y, 310);
  EXPECT_TRUE(ad.visible);
  // One LoadAd call leads all the way to a visible ad: the answer is logged first, then the ad is
  // rendered, then shown. The order of the lines is part of the check.
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{
                             "[info] Loading native overlay ad.",
                             "[info] Native Overlay ad loaded with response : " + ad.responseInfo->ToString(),
                             "[info] Rendering Native Overlay ad.", "[info] Showing Native Overlay ad."}));
}

TEST_F(NativeOverlayTest, HideShowAndRenderAgain) {
  NativeOverlayAdController& controller = Add();
  // With no ad held, all four calls must do nothing and stay silent; callers need not check first.
  controller.ShowAd();
  controller.HideAd();
  controller.RenderAd();
  controller.DestroyAd();
  EXPECT_TRUE(TakeLines().empty()) << "nothing held: nothing written";
  controller.LoadAd();
  Settle();
  TakeLines();
  controller.HideAd();
  EXPECT_FALSE(Overlays()[0].visible);
  controller.ShowAd();
  EXPECT_TRUE(Overlays()[0].visible);
  controller.RenderAd();
  // One render came with the load and one from the RenderAd call above.
  EXPECT_EQ(Overlays()[0].renders, 2);
  // Three calls give four lines, because RenderAd also shows the ad again.
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{
                             "[info] Hiding Native Overlay ad.", "[info] Showing Native Overlay ad.",
                             "[info] Rendering Native Overlay ad.", "[info] Showing Native Overlay ad."}));
}

TEST_F(NativeOverlayTest, LoadingWithAnAdHeldDestroysItFirst) {
  NativeOverlayAdController& controller = Add();
  controller.LoadAd();
  Settle();
  // The id is kept because the number of live ads is 1 both before and after the second load; only
  // the id tells the new ad from the old. at() throws on an empty list, where operator[] would be
  // undefined.
  const std::uint64_t first = Overlays().at(0).id;
  TakeLines();
  // Both lines are written within the call, so the old ad is given up before the new one is known
  // to load. If that load fails, no ad is held.
  EXPECT_EQ(LinesOf([&] { controller.LoadAd(); }),
            (std::vector<std::string>{"[info] Destroying native overlay ad.",
                                      "[info] Loading native overlay ad."}));
  Settle();
  ASSERT_EQ(Overlays().size(), 1u);
  EXPECT_NE(Overlays()[0].id, first);
}

struct FailureCase {
  const char* name;
  LoadScript script;
  std::string line;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class NativeOverlayFailure : public NativeOverlayTest, public ::testing::WithParamInterface<FailureCase> {};

// ShowAd is silent when no ad is held, so the empty log at the end proves that the failed load
// left nothing behind.
TEST_P(NativeOverlayFailure, WritesOneErrorLineAndHoldsNothing) {
  // The script has to be in place before LoadAd asks the network for an ad.
  network.ScriptLoads(AdFormat::NativeOverlay, {GetParam().script});
  NativeOverlayAdController& controller = Add();
  controller.LoadAd();
  Settle();
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] Loading native overlay ad.", GetParam().line}));
  controller.ShowAd();
  EXPECT_TRUE(TakeLines().empty());
}

// The second case answers with neither an ad nor an error. It has its own message, so it can be
// told apart from an ordinary failed load.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, NativeOverlayFailure,
    ::testing::Values(
        FailureCase{
            "no_fill", LoadScript::NoFill(),
            "[error] Native Overlay ad failed to load an ad  with error: load error 3 (sim.ads): No fill."},
        FailureCase{
            "neither", LoadScript::Nothing(),
            "[error] Unexpected error: Native Overlay ad load event  fired with null ad and null error."}),
    CaseName());

TEST_F(NativeOverlayTest, ALoadedAdWithoutResponseInfo) {
  network.ScriptLoads(AdFormat::NativeOverlay, {LoadScript::Fill().WithoutResponseInfo()});
  Add().LoadAd();
  Settle();
  // Index 1 is the line after "Loading". Missing response info leaves the text after the colon
  // empty, and the load still counts as a success.
  EXPECT_EQ(TakeLines().at(1), "[info] Native Overlay ad loaded with response : ");
}

TEST_F(NativeOverlayTest, DestroyingTheControllerDestroysItsAd) {
  // A controller that holds no ad must write nothing when destroyed, so the line expected further
  // down comes from the ad alone.
  NativeOverlayAdController& idle = Add();
  DestroyComponent(idle);
  EXPECT_TRUE(TakeLines().empty());
  NativeOverlayAdController& controller = Add();
  controller.LoadAd();
  Settle();
  TakeLines();
  DestroyComponent(controller);
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] Destroying native overlay ad."}));
  EXPECT_TRUE(Overlays().empty());
}

// The answer is held until the controller is gone. The ad that then arrives has no owner, and an
// empty list shows that it was still destroyed. No "Destroying" line is written for it, unlike an
// ad that a controller holds.
TEST_F(NativeOverlayTest, AnAdThatLoadsAfterTheControllerIsGoneIsDestroyedUnseen) {
  NativeOverlayAdController& controller = Add();
  WithAnswersHeld([&] {
    controller.LoadAd();
    DestroyComponent(controller);
    engine.RunFrame();  // releases it
  });
  Settle();
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] Loading native overlay ad."}));
  EXPECT_TRUE(Overlays().empty());
}

// The refusal comes before any request: the count is 0 and no "Loading" line appears. The message
// ends with the name of the controller's object, which helps to find the one without an asset.
TEST_F(NativeOverlayTest, WithoutAStyleAssetNothingIsLoaded) {
  NativeOverlayAdController& controller = Add(false);
  controller.LoadAd();
  Settle();
  EXPECT_EQ(TakeLines(),
            (std::vector<std::string>{"[error] Native overlay ad cannot be loaded: no style asset is "
                                      "assigned to the controller. (object 'Ads')"}));
  EXPECT_EQ(network.loadRequests(AdFormat::NativeOverlay), 0);
}

}  // namespace
}  // namespace quillora::testing
