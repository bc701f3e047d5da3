// The threaded paths: the main thread drives the controllers while the SDK thread answers and fires
// events. Run under ThreadSanitizer (tsan preset) these show the shared values are written whole; under
// AddressSanitizer that no callback reaches a component or engine that is gone.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_controller.h"
#include "ads/app_open_ad_controller.h"
#include "ads/consent_controller.h"
#include "ads/native_overlay_ad_controller.h"
#include "ads_fixture.h"

namespace quillora::testing {
namespace {

using std::chrono::milliseconds;

class AdsThreads : public AdsTest {};

TEST_F(AdsThreads, AppOpenLoadsShowsAndClosesRaceWithTheForegroundNotification) {
  StartSdk();
  AppOpenAdController& controller = Object().AddComponent<AppOpenAdController>();
  for (int i = 0; i < 200; ++i) {
    controller.LoadAd();  // may meet a LoadAd from a close on the SDK thread
    network.SetAppState(i % 2 == 0 ? AppState::Background : AppState::Foreground);
    network.DismissFullScreenAd();
    if (i % 7 == 0) controller.DestroyAd();
    if (i % 5 == 0) controller.ShowAd();
    if (i % 3 == 0) localClock->AdvanceSeconds(600);
    engine.RunFrame();
  }
  Settle();
  EXPECT_FALSE(controller.AppOpenFailedToLoad.load());
  log.clear();
}

TEST_F(AdsThreads, BannerAndInterstitialHandlersRaceWithTheMainThread) {
  StartSdk();
  constexpr int kFailingLoads = 100;
  network.ScriptLoads(AdFormat::Banner, std::vector<LoadScript>(kFailingLoads, LoadScript::NoFill()));
  AdController& controller = Object().AddComponent<AdController>();
  bool seenFailed = false;
  for (int i = 0; i < 300; ++i) {
    controller.LoadLargeBannerAd();  // loads on even turns only: the odd turn's banner is still held
    controller.LoadInterstitialAd();
    controller.ShowInterstitialAd();
    network.DismissFullScreenAd();
    // Which answers come before their banner is destroyed is up to the threads, but only a fill clears
    // the flag, and the first fill answers the load after the failing ones.
    const bool failed = controller.BannerFailedToLoad.load();
    if (seenFailed && !failed) {
      ASSERT_GT(network.loadRequests(AdFormat::Banner), kFailingLoads) << "turn " << i;
    }
    seenFailed = seenFailed || failed;
    if (i % 2 == 1) controller.DestroyBannerAd();
    engine.RunFrame();
  }
  Settle();
  EXPECT_EQ(network.loadRequests(AdFormat::Banner), 150);
  EXPECT_TRUE(network.LiveAds(AdFormat::Banner).empty()) << "every banner made was destroyed";
  // Once the threads are settled, a load with nothing in its way is a fill that clears the flag.
  controller.BannerFailedToLoad = true;
  controller.LoadLargeBannerAd();
  Settle();
  EXPECT_FALSE(controller.BannerFailedToLoad.load());
  EXPECT_EQ(network.LiveAds(AdFormat::Banner).size(), 1u);
  log.clear();
}

TEST_F(AdsThreads, ConsentPassesOverlapWithoutGuards) {
  SceneObject& privacy = Object("Privacy");
  consent.SetScript([] {
    SimulatedConsentModule::Script s;
    s.privacyOptions = PrivacyOptionsRequirementStatus::Required;
    return s;
  }());
  ConsentController& controller = Object("Consent").AddComponent<ConsentController>(
      [&](ConsentController& c) { c._privacyObject = &privacy; });
  for (int i = 0; i < 100; ++i) {
    controller.ShowForm();
    if (i % 4 == 0) controller.ShowPrivacyOptionsForm();
    engine.RunFrame();
  }
  Settle();
  EXPECT_TRUE(controller.ReadytoShowAds.load());
  EXPECT_TRUE(privacy.activeSelf());
  EXPECT_EQ(network.startRequests(), 101);  // the pass before the first frame and every ShowForm
  log.clear();
}

TEST(AdsThreadsTeardown, EnginesGoWhileTheirAnswersAreStillComing) {
  LogCapture log;
  SimulatedAdNetwork::Options options;
  options.answerDelay = milliseconds(1);
  SimulatedAds ads(options);
  auto style = std::make_shared<Tarvelin::NativeOverlayAdStyle>();
  for (int round = 0; round < 25; ++round) {
    EngineOptions engineOptions;
    engineOptions.ads = ads.network;
    engineOptions.consent = ads.consent;
    auto engine = std::make_unique<Engine>(std::move(engineOptions));
    SceneObject& object = engine->screen().CreateObject("Ads");
    object.AddComponent<ConsentController>();
    AdController& banner = object.AddComponent<AdController>();
    AppOpenAdController& appOpen = object.AddComponent<AppOpenAdController>();
    auto& native = object.AddComponent<Tarvelin::NativeOverlayAdController>(
        [&](Tarvelin::NativeOverlayAdController& c) { c.LoadStoredValues({style}); });
    engine->RunFrame();
    banner.LoadLargeBannerAd();
    banner.LoadInterstitialAd();
    appOpen.LoadAd();
    native.LoadAd();
    ads.network->SetAppState(round % 2 == 0 ? AppState::Background : AppState::Foreground);
    if (round % 3 == 0) ads.Settle();
    engine.reset();  // answers may be under way on the SDK thread right now
  }
  ads.Settle();
  EXPECT_EQ(ads.network->appStateSubscribers(), 0u);
  EXPECT_TRUE(ads.network->LiveAds(AdFormat::NativeOverlay).empty())
      << "every overlay went with its controller";
}

}  // namespace
}  // namespace quillora::testing
