/*
 * Drives an AdController against the simulated ad network and checks three things: the ads the
 * network holds, the log lines written, and the BannerFailedToLoad flag. A test scripts the coming
 * load outcomes first, calls the controller, then calls Settle so that the SDK thread's answers
 * have arrived before anything is compared. TakeLines empties the log, so an expectation covers
 * just the lines since the previous take. Tests that depend on an answer arriving late hold the
 * SDK thread back instead of relying on timing.
 */
#include "ads/ad_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "ads/ad_settings.h"
#include "ads_fixture.h"
#include "support/case_name.h"

namespace quillora::testing {
namespace {

using std::chrono::milliseconds;

class AdControllerTest : public AdsTest {
 protected:
  // The controller member is initialised before this body runs, so the component exists before the
  // SDK starts. StartSdk ends by clearing the log, and a test therefore begins with no lines.
  AdControllerTest() { StartSdk(); }

  AdController& controller = Object().AddComponent<AdController>();

  // Destroyed banners drop out of this list, so its size shows whether an old view was really
  // released and not just forgotten by the controller.
  std::vector<AdRecord> Banners() const { return network.LiveAds(AdFormat::Banner); }
};

TEST_F(AdControllerTest, ALargeBannerIsCreatedAnchoredAtTheTopAtFullWidthAndLoadedOnce) {
  // LinesOf holds the SDK's answers back, so the empty result means that the large banner load
  // itself writes nothing; its line comes with the answer.
  EXPECT_TRUE(LinesOf([&] {
                controller.LoadLargeBannerAd();
                controller.LoadLargeBannerAd();  // a banner is held: nothing
              }).empty());
  Settle();
  const std::vector<AdRecord> banners = Banners();
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].adUnitId, ad_settings::kAdaptiveBannerUnitId);
  EXPECT_EQ(banners[0].size, network.AnchoredAdaptiveSize(AdSize::kFullWidth));
  EXPECT_EQ(banners[0].position, AdScreenPosition::Top);
  EXPECT_EQ(banners[0].loadRequests, 1);
  EXPECT_EQ(banners[0].lastRequest, AdRequest{});
  EXPECT_TRUE(banners[0].visible);
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] Banner view loaded an ad with response : " +
                                                   banners[0].responseInfo->ToString()}));
  EXPECT_FALSE(controller.BannerFailedToLoad.load());
}

TEST_F(AdControllerTest, AFailedBannerStaysHeldUntilDestroyedAndTheNextSuccessClearsTheFlag) {
  // The scripts are used up in load order: the first load fails and the second succeeds without
  // response info, which leaves the text after "response : " empty.
  network.ScriptLoads(AdFormat::Banner, {LoadScript::NoFill(), LoadScript::Fill().WithoutResponseInfo()});
  controller.LoadLargeBannerAd();
  Settle();
  EXPECT_TRUE(controller.BannerFailedToLoad.load());
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[error] Banner view failed to load "}));
  // Neither loader gets past the held banner, although it failed. The adaptive one does not even
  // write its "Loading" line, as the empty log below shows.
  controller.LoadLargeBannerAd();
  controller.LoadAdaptiveBannerAd();
  Settle();
  EXPECT_EQ(network.loadRequests(AdFormat::Banner), 1) << "no load while the failed banner is held";
  EXPECT_TRUE(TakeLines().empty());
  // The failed view has to be destroyed before a new load can start; this is the one way out of
  // the failed state that the test uses.
  controller.DestroyBannerAd();
  controller.LoadLargeBannerAd();
  Settle();
  EXPECT_FALSE(controller.BannerFailedToLoad.load());
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] Destroying Banner Ad",
                                                   "[info] Banner view loaded an ad with response : "}));
  EXPECT_EQ(Banners().size(), 1u);
}

// One load outcome paired with the flag's value before the load, which must also be its value
// afterwards.
struct AdaptiveCase {
  const char* name;
  LoadScript script;
  bool flagBefore;
};

// GoogleTest finds this function through the argument's namespace and prints the case's name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const AdaptiveCase& c, std::ostream* os) {
  *os << c.name;
}

class AdaptiveBanner : public AdControllerTest, public ::testing::WithParamInterface<AdaptiveCase> {};

TEST_P(AdaptiveBanner, ItsOutcomeNeverChangesTheFlag) {
  const AdaptiveCase& c = GetParam();
  network.ScriptLoads(AdFormat::Banner, {c.script});
  // The flag is set by hand because a fresh controller could only show one of the two starting
  // values.
  controller.BannerFailedToLoad = c.flagBefore;
  controller.LoadAdaptiveBannerAd();
  Settle();
  EXPECT_EQ(controller.BannerFailedToLoad.load(), c.flagBefore);
  // The single line is the one written at the start of the load. Unlike the large banner, neither
  // a fill nor a failure adds another.
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] Loading Adaptive Banner Ad"}));
  EXPECT_EQ(network.loadRequests(AdFormat::Banner), 1);
}

// Both outcomes run with both flag values. A handler that wrote true on failure would be caught by
// no_fill_flag_clear, and one that wrote false on success by fill_flag_set.
INSTANTIATE_TEST_SUITE_P(Outcomes, AdaptiveBanner,
                         ::testing::Values(AdaptiveCase{"fill_flag_set", LoadScript::Fill(), true},
                                           AdaptiveCase{"fill_flag_clear", LoadScript::Fill(), false},
                                           AdaptiveCase{"no_fill_flag_clear", LoadScript::NoFill(), false},
                                           AdaptiveCase{"no_fill_flag_set", LoadScript::NoFill(), true}),
                         CaseName());

TEST_F(AdControllerTest, CreatingAViewWithABannerHeldDestroysItFirstAndHoldsANewUnloadedOne) {
  for (const bool large : {true, false}) {
    controller.LoadLargeBannerAd();
    Settle();
    // The id is kept because a count of one banner cannot tell a replaced view from the old one
    // left in place.
    const std::uint64_t old = Banners().at(0).id;
    TakeLines();
    if (large) {
      controller.CreateLargeBannerView();
    } else {
      controller.CreateAdaptiveBannerView();
    }
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] Destroying Banner Ad"}));
    const std::vector<AdRecord> banners = Banners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_NE(banners[0].id, old);
    EXPECT_FALSE(banners[0].loaded);
    EXPECT_EQ(banners[0].loadRequests, 0);
    // Leaves no banner held, otherwise the LoadLargeBannerAd at the top of the second pass would
    // do nothing and there would be no freshly loaded view to replace.
    controller.DestroyBannerAd();
    TakeLines();
  }
}

TEST_F(AdControllerTest, DestroyingTwiceWritesOneLine) {
  controller.CreateAdaptiveBannerView();
  EXPECT_TRUE(TakeLines().empty()) << "creating a view writes nothing";
  controller.DestroyBannerAd();
  controller.DestroyBannerAd();
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] Destroying Banner Ad"}));
  EXPECT_TRUE(Banners().empty());
}

TEST_F(AdControllerTest, ABannerDestroyedBeforeItsLoadEndsHearsNothing) {
  // The load would succeed, and a success clears the flag. Starting from true makes a stray
  // handler visible in the flag as well as in the log.
  controller.BannerFailedToLoad = true;
  // With the answers held, the destruction is certain to come before the load's result, however
  // the threads are scheduled.
  WithAnswersHeld([&] {
    controller.LoadLargeBannerAd();
    controller.DestroyBannerAd();
  });
  Settle();
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] Destroying Banner Ad"}));
  EXPECT_TRUE(controller.BannerFailedToLoad.load());
}

TEST_F(AdControllerTest, TheInterstitialOfTheLoadThatCompletesLastIsHeld) {
  // The first load answers after 150 ms and the second at once, so the completion order is
  // normally the reverse of the call order.
  network.ScriptLoads(AdFormat::Interstitial, {LoadScript::Fill().After(milliseconds(150)),
                                               LoadScript::Fill().After(milliseconds(0))});
  controller.LoadInterstitialAd();
  controller.LoadInterstitialAd();
  EXPECT_EQ(TakeLines(), (std::vector<std::string>(2, "[info] Loading Interstitial Ad")));
  Settle();
  std::vector<AdRecord> interstitials = network.LiveAds(AdFormat::Interstitial);
  // Both ads are still live: replacing the held interstitial does not destroy the one it replaces.
  ASSERT_EQ(interstitials.size(), 2u);
  // Ids are given as loads complete, so the larger one is the load that completed last (the first load
  // most likely, but a busy machine may delay the second past it).
  const std::uint64_t last = std::max(interstitials[0].id, interstitials[1].id);
  EXPECT_EQ(interstitials[0].adUnitId, ad_settings::kInterstitialUnitId);
  controller.ShowInterstitialAd();
  Settle();
  ASSERT_TRUE(network.FullScreenAd().has_value());
  EXPECT_EQ(network.FullScreenAd()->id, last);
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] Showing Interstitial Ad"}));
}

TEST_F(AdControllerTest, ShowingAsksTheSdkEachTimeAndKeepsTheInterstitial) {
  controller.ShowInterstitialAd();  // none held: silent, and the SDK is not asked
  EXPECT_EQ(network.canShowQueries(AdFormat::Interstitial), 0);
  controller.LoadInterstitialAd();
  Settle();
  TakeLines();
  controller.ShowInterstitialAd();
  Settle();
  network.DismissFullScreenAd();
  Settle();
  controller.ShowInterstitialAd();  // shown once already: the SDK says no
  Settle();
  // Two queries for three calls: the first call held no ad and asked nothing, the other two each
  // asked once, and just one of them led to a show.
  EXPECT_EQ(network.canShowQueries(AdFormat::Interstitial), 2);
  EXPECT_EQ(network.showRequests(AdFormat::Interstitial), 1);
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] Showing Interstitial Ad"}));
  EXPECT_EQ(network.LiveAds(AdFormat::Interstitial).size(), 1u);
  EXPECT_EQ(network.loadRequests(AdFormat::Interstitial), 1) << "nothing is loaded after a show";
}

TEST_F(AdControllerTest, AFailedOrEmptyInterstitialLoadIsSilentAndKeepsTheHeldOne) {
  // Three outcomes in order: an ad, an error, and an answer with neither. The last two must leave
  // the first ad in place.
  network.ScriptLoads(AdFormat::Interstitial,
                      {LoadScript::Fill(), LoadScript::NoFill(), LoadScript::Nothing()});
  controller.LoadInterstitialAd();
  Settle();
  controller.LoadInterstitialAd();
  controller.LoadInterstitialAd();
  Settle();
  EXPECT_EQ(TakeLines(), (std::vector<std::string>(3, "[info] Loading Interstitial Ad")));
  // A show that reaches the screen proves that an ad is still held, since the other two loads
  // delivered none.
  controller.ShowInterstitialAd();
  Settle();
  EXPECT_TRUE(network.FullScreenAd().has_value());
}

TEST_F(AdControllerTest, AControllerDestroyedWithLoadsUnderWayHearsNothing) {
  WithAnswersHeld([&] {
    controller.LoadLargeBannerAd();
    controller.LoadInterstitialAd();
    DestroyComponent(controller);
    // The frame has to run while the answers are held, so that both of them arrive after the
    // component has been released.
    engine.RunFrame();  // releases the component
  });
  Settle();
  // The large banner load writes nothing by itself, so the interstitial's opening line is the only
  // one; a "loaded" line here would mean that a handler still ran.
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] Loading Interstitial Ad"}));
  EXPECT_EQ(Banners().size(), 1u) << "destroying the component destroys no banner";
}

// Without an SDK every banner load fails through the banner's own events, and a banner destroyed before
// the answer arrives takes its events with it.
TEST(AdControllerWithoutAds, TheAbsentSdkFailsOnlyTheBannersStillHeld) {
  struct Case {
    bool destroyBeforeAnswer;
    bool failed;
    std::vector<std::string> lines;
  };
  // Without destruction the failure sets the flag and writes the error. With it the flag stays
  // false and only the destruction is logged.
  const Case cases[] = {
      {false, true, {"[error] Banner view failed to load "}},
      {true, false, {"[info] Destroying Banner Ad"}},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // The default options name no ads SDK, which is what puts the controller in the absent-SDK
    // case.
    Engine engine;
    AdController& controller = engine.screen().CreateObject("Ads").AddComponent<AdController>();
    controller.LoadLargeBannerAd();
    if (c.destroyBeforeAnswer) controller.DestroyBannerAd();
    engine.RunFrames(2);
    EXPECT_EQ(controller.BannerFailedToLoad.load(), c.failed) << c.destroyBeforeAnswer;
    EXPECT_EQ(log.texts(), c.lines) << c.destroyBeforeAnswer;
  }
}

}  // namespace
}  // namespace quillora::testing
