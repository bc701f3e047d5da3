// The first start and the menu's own links: consent before any ad, the reminder, sharing the app.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/app_fixture.h"
#include "platform/haptics.h"

namespace quillora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds a consent pass that must show its form, with the simulated user's answer given in
// advance. The fixtures hand it to AppJourney's constructor, so it is in place before the app
// starts.
SimulatedConsentModule::Script AskedForConsent(bool given) {
  SimulatedConsentModule::Script script;
  script.formRequired = true;
  script.userConsents = given;
  return script;
}

// There is no SetUp here, so each test calls Start itself and can check what the first start alone
// causes.
class FirstStartWithConsent : public AppJourney {
 protected:
  FirstStartWithConsent() : AppJourney(AskedForConsent(true)) {}
};

TEST_F(FirstStartWithConsent, TheAdsSdkStartsAndTheBannerAppears) {
  host.Start();
  EXPECT_EQ(host.screenName(), screens::kMenuScreen);
  EXPECT_EQ(host.ads().consent->formsShown(), 1);
  // One form leads to one start of the ads SDK; FirstStartRefused checks that a refusal leads to
  // none.
  EXPECT_EQ(host.ads().network->startRequests(), 1);
  const std::vector<AdRecord> banners = host.ads().network->LiveAds(AdFormat::Banner);
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_TRUE(banners.front().visible);
  EXPECT_EQ(banners.front().position, AdScreenPosition::Top);
  // These two formats are loaded ahead and shown later, so only their load requests are counted
  // here.
  EXPECT_EQ(host.ads().network->loadRequests(AdFormat::Interstitial), 1);
  EXPECT_EQ(host.ads().network->loadRequests(AdFormat::AppOpen), 1);
  // The menu's overlay is rendered and shown as soon as it loads.
  const std::vector<AdRecord> overlays = host.ads().network->LiveAds(AdFormat::NativeOverlay);
  ASSERT_EQ(overlays.size(), 1u);
  EXPECT_TRUE(overlays.front().visible);
}

TEST_F(FirstStartWithConsent, TheAppOpenAdShowsWhenTheAppComesBack) {
  host.Start();
  // The app must go to the background first: the ad belongs to the return, and none may show while
  // the app is away.
  host.ads().network->SetAppState(AppState::Background);
  host.Settle();
  EXPECT_FALSE(host.ads().network->FullScreenAd().has_value());
  host.ads().network->SetAppState(AppState::Foreground);
  host.Settle();
  const auto shown = host.ads().network->FullScreenAd();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->format, AdFormat::AppOpen);
}

TEST_F(FirstStartWithConsent, LeavingAStudioShowsTheInterstitialLoadedThere) {
  host.Start();
  Tap("Canvas/Open wave studio");
  // The count runs on from the app's start: 1 from the menu plus 1 from the studio makes 2.
  EXPECT_EQ(host.ads().network->loadRequests(AdFormat::Interstitial), 2)
      << "one on the menu, one in the studio";
  Tap("Canvas/Back");
  const auto shown = host.ads().network->FullScreenAd();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->format, AdFormat::Interstitial);
  // The menu is already the current screen while the ad is up, so the ad does not hold back the
  // way there.
  EXPECT_EQ(host.screenName(), screens::kMenuScreen);
}

class PrivacyOptionsRequired : public AppJourney {
 protected:
  // The base class needs a finished script, so the lambda is called on the spot: it takes the
  // consenting script and changes one field.
  PrivacyOptionsRequired()
      : AppJourney([] {
          SimulatedConsentModule::Script script = AskedForConsent(true);
          script.privacyOptions = PrivacyOptionsRequirementStatus::Required;
          return script;
        }()) {}
};

class Menu : public AppJourney {
 protected:
  void SetUp() override { host.Start(); }
};

TEST_F(PrivacyOptionsRequired, TheMenuShowsThePrivacyControlOnlyWhereTheUserMustHaveIt) {
  // Loading the screen directly, without Start, lets the test look at the menu before Settle gives
  // the consent pass its frames.
  host.engine().LoadScreenNow(screens::kMenuScreen);
  EXPECT_EQ(host.Find("Canvas/Privacy options"), nullptr) << "hidden until the consent pass says";
  host.Settle();
  ASSERT_NE(host.Find("Canvas/Privacy options"), nullptr);
  Tap("Canvas/Privacy options");
  EXPECT_EQ(host.ads().consent->privacyFormRequests(), 1);
}

TEST_F(Menu, ThePrivacyControlStaysHiddenWhereItIsNotRequired) {
  EXPECT_EQ(host.Find("Canvas/Privacy options"), nullptr);
}

class FirstStartRefused : public AppJourney {
 protected:
  FirstStartRefused() : AppJourney(AskedForConsent(false)) {}
};

// The steps are those that bring ads in the tests above: the start, a visit to a studio, and a
// return from the background. After a refusal each of them must stay without a request.
TEST_F(FirstStartRefused, NoAdIsEverRequested) {
  host.Start();
  Tap("Canvas/Open circle studio");
  Tap("Canvas/Back");
  host.ads().network->SetAppState(AppState::Background);
  host.ads().network->SetAppState(AppState::Foreground);
  host.Settle();
  SimulatedAdNetwork& network = *host.ads().network;
  // The form is shown once in the whole run; going back to the menu does not ask again.
  EXPECT_EQ(host.ads().consent->formsShown(), 1);
  EXPECT_EQ(network.startRequests(), 0);
  // The counts run on from the start, so a zero here covers each step made so far.
  for (AdFormat format :
       {AdFormat::Banner, AdFormat::Interstitial, AdFormat::AppOpen, AdFormat::NativeOverlay})
    EXPECT_EQ(network.loadRequests(format), 0) << AdFormatName(format);
  EXPECT_THAT(network.LiveAds(AdFormat::Banner), IsEmpty());
}

TEST_F(Menu, TheReminderIsScheduledOnceWithItsTitle) {
  Tap("Canvas/Remind me");
  Tap("Canvas/Remind me");
  const std::vector<LocalNotification> scheduled = host.notifications().scheduled();
  // Two taps leave one notification: the second neither adds another nor removes the first.
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled.front().identifier, "notif-id-1");
  EXPECT_EQ(scheduled.front().title, "Your designs are waiting for you in Quillora");
}

TEST_F(Menu, SharingTheAppSharesItsTextAndStoreLink) {
  Tap("Canvas/Share app");
  ASSERT_EQ(host.shareSheets().shares().size(), 1u);
  std::ifstream message(host.shareSheets().shares().front() / "message.txt");
  std::stringstream text;
  // Copying the stream's buffer takes the whole file with its line breaks, so the comparison below
  // also needs the final newline.
  text << message.rdbuf();
  EXPECT_EQ(text.str(), "Quillora Android App\nhttps://quillora.app/store\n");
}

TEST_F(Menu, CreditsRateAndTheirTapsReachTheirServices) {
  Tap("Canvas/Credits");
  Tap("Canvas/Rate");
  // ElementsAre wants exactly this one address, which also shows that the Rate button opens none.
  EXPECT_THAT(host.application().openedUrls(), ElementsAre("https://quillora.app/credits"));
  EXPECT_EQ(host.storeReview().requests().size(), 1u);
  EXPECT_EQ(host.haptics().played().size(), 2u) << "one haptic tap per button";
}

TEST_F(Menu, TheMenuSetsSixtyFramesPerSecond) {
  EXPECT_EQ(host.engine().targetFrameRate(), 60);
}

TEST_F(Menu, EachStudioOpensAndLeadsBack) {
  // Each round ends on the menu and the next one starts there, so a studio that fails to lead back
  // also fails the entries after it.
  for (std::string_view entry : {"Canvas/Open circle studio", "Canvas/Open wave studio",
                                 "Canvas/Open arch studio", "Canvas/Open picture studio"}) {
    Tap(entry);
    EXPECT_NE(host.screenName(), screens::kMenuScreen) << entry;
    Tap("Canvas/Back");
    EXPECT_EQ(host.screenName(), screens::kMenuScreen) << entry;
  }
}

}  // namespace
}  // namespace quillora::testing
