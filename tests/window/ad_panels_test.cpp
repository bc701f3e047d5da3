/*
 * Drives the simulated ad network and the window's panels together: an ad is loaded and shown
 * through the network, taps go in through the panels, and the network's own record is then asked
 * for the clicks. The network has to settle before a loaded ad can be used, and the panels need a
 * frame to see it. Points count y upwards on a 1080 by 1920 screen.
 */
#include <gtest/gtest.h>

#include "window/panels_fixture.h"

namespace quillora {
namespace {

constexpr std::string_view kUnit = "sim-pub-1234567890123456/1234567890";

class AdPanelsTest : public testing::PanelsTest {
 protected:
  void SetUp() override {
    ads.network->Start([](InitialisationStatus) {});
    ads.Settle();
  }
  void Settle() {
    ads.Settle();
    Frame();
  }
  void TapAt(Vector2D point) {
    panels.pointer().MoveTo(point);
    panels.pointer().Press();
    panels.pointer().Release();
    panels.Update();
  }
};

TEST_F(AdPanelsTest, TheBannerSitsAtTheTopAndATapOnItIsRecordedAsAClick) {
  const BannerHandle banner = ads.network->CreateBanner(
      kUnit, ads.network->AnchoredAdaptiveSize(AdSize::kFullWidth), AdScreenPosition::Top);
  ads.network->LoadBanner(banner, {});
  Settle();
  EXPECT_TRUE(panels.Claims({540, 1900})) << "the top of the screen is the banner's";
  EXPECT_FALSE(panels.Claims({540, 960})) << "the rest is the app's";
  TapAt({540, 1900});
  ASSERT_TRUE(ads.network->Find(AdFormat::Banner, banner.id));
  EXPECT_EQ(ads.network->Find(AdFormat::Banner, banner.id)->clicks, 1);
}

TEST_F(AdPanelsTest, AnInterstitialCoversTheWindowUntilItsCloseControlIsPressed) {
  InterstitialHandle ad;
  ads.network->LoadInterstitial(kUnit, {},
                                [&](InterstitialHandle loaded, std::optional<AdLoadError>) { ad = loaded; });
  // Settling the network is enough here: the callback fills the handle, and there is nothing on
  // show yet for the panels to pick up.
  ads.Settle();
  ASSERT_TRUE(ad);
  ads.network->ShowInterstitial(ad);
  Settle();
  ASSERT_TRUE(ads.network->FullScreenAd());
  EXPECT_TRUE(panels.Claims({540, 960}));
  TapAt({540, 960});
  EXPECT_EQ(ads.network->FullScreenAd()->clicks, 1) << "a tap on the ad is a click";
  ASSERT_TRUE(Tap("Close"));
  Settle();
  EXPECT_FALSE(ads.network->FullScreenAd());
  EXPECT_FALSE(panels.Claims({540, 960}));
}

TEST_F(AdPanelsTest, TheNativeOverlayIsDrawnAtItsPixelPosition) {
  NativeOverlayHandle ad;
  ads.network->LoadNativeOverlayAd(
      kUnit, {}, {}, [&](NativeOverlayHandle loaded, std::optional<AdLoadError>) { ad = loaded; });
  ads.Settle();
  ASSERT_TRUE(ad);
  OverlayTemplateStyle style;
  style.templateId = "small";
  // 100 pixels from the left and 300 from the top of the screen, as the SDK counts.
  ads.network->RenderNativeOverlayAd(ad, style, 100, 300);
  ads.network->ShowNativeOverlayAd(ad);
  Settle();
  // The probes stand 10 pixels to either side of the overlay's corner: x 110 and 90 around 100,
  // then 310 and 290 from the top around 300. The overlay's offset runs downwards, so it is
  // subtracted from 1920.
  EXPECT_TRUE(panels.Claims({110, 1920 - 310}));
  EXPECT_FALSE(panels.Claims({90, 1920 - 310}));
  EXPECT_FALSE(panels.Claims({110, 1920 - 290}));
  TapAt({110, 1920 - 310});
  EXPECT_EQ(ads.network->Find(AdFormat::NativeOverlay, ad.id)->clicks, 1);
}

}  // namespace
}  // namespace quillora
