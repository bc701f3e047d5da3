/*
 * Checks the life of an app open ad in AppOpenAdController: loading, showing on return to the
 * foreground, expiry after four hours, closing, failure and destruction. Most tests load an ad
 * through the simulated network, move the app state or the fixed clock, let both threads settle,
 * and compare the exact log lines with the network's counts of loads, shows and queries. Since log
 * comparisons are exact and TakeLines empties the log, setup lines must be taken before the step
 * under test. The last tests build their own engine, to count clock readings or to run without an
 * SDK.
 */
#include "ads/app_open_ad_controller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ads/ad_settings.h"
#include "ads_fixture.h"
#include "support/case_name.h"

namespace quillora::testing {
namespace {

// The full output of a successful show, in the order the events arrive. The amount in the last
// line is the simulated network's default paid value, so it holds only for fixtures that leave the
// options alone.
const std::vector<std::string> kShownLines{
    "[info] Showing app open ad.",
    "[info] App open ad full screen content opened.",
    "[info] App open ad recorded an impression.",
    "[info] App open ad paid 1250 EUR.",
};

class AppOpenTest : public AdsTest {
 protected:
  // The options go in through the constructor because the network is built from them in the base
  // class, before a test body could change anything.
  explicit AppOpenTest(SimulatedAdNetwork::Options options = {}) : AdsTest(std::move(options)) { StartSdk(); }

  AppOpenAdController& controller = Object().AddComponent<AppOpenAdController>();

  // Leaves the app and comes back, as the user does.
  void ReturnToForeground() {
    // Both changes are made before settling, so the background line always stands in front of the
    // foreground line, and what a return causes comes after both.
    network.SetAppState(AppState::Background);
    network.SetAppState(AppState::Foreground);
    Settle();
  }
  // Puts the two state lines that a return always writes in front of the lines expected from the
  // show attempt itself.
  std::vector<std::string> ReturnLines(const std::vector<std::string>& after) {
    std::vector<std::string> lines{"[info] App State changed to : Background",
                                   "[info] App State changed to : Foreground"};
    lines.insert(lines.end(), after.begin(), after.end());
    return lines;
  }
  void LoadAndSettle() {
    controller.LoadAd();
    Settle();
  }
  // Builds the expected line from the newest live ad. It needs at least one live app open ad, and
  // value() throws if that ad came without response info, so the test for that case spells its
  // line out.
  std::string LoadedLine() const {
    return "[info] App open ad loaded with response : " +
           network.LiveAds(AdFormat::AppOpen).back().responseInfo.value().ToString();
  }
};

TEST_F(AppOpenTest, GoingToTheBackgroundWritesOnlyTheStateLine) {
  LoadAndSettle();
  TakeLines();
  network.SetAppState(AppState::Background);
  Settle();
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] App State changed to : Background"}));
  EXPECT_EQ(network.showRequests(AdFormat::AppOpen), 0);
  // Still the one load from the setup: going to the background neither shows the held ad nor
  // fetches another.
  EXPECT_EQ(network.loadRequests(AdFormat::AppOpen), 1);
}

TEST_F(AppOpenTest, ReturningBeforeAnyLoadIsNotReady) {
  ReturnToForeground();
  EXPECT_EQ(TakeLines(), ReturnLines({"[error] App open ad is not ready yet."}));
  EXPECT_EQ(network.canShowQueries(AdFormat::AppOpen), 0) << "the SDK is not asked when no ad is held";
}

TEST_F(AppOpenTest, ALoadWritesItsLinesAndUsesTheAppOpenUnit) {
  // With the answer held back, only the opening line can appear here; the "loaded" line is checked
  // separately after settling.
  EXPECT_EQ(LinesOf([&] { controller.LoadAd(); }), (std::vector<std::string>{"[info] Loading app open ad."}));
  Settle();
  ASSERT_EQ(network.LiveAds(AdFormat::AppOpen).size(), 1u);
  EXPECT_EQ(network.LiveAds(AdFormat::AppOpen)[0].adUnitId, ad_settings::kAppOpenUnitId);
  EXPECT_EQ(network.LiveAds(AdFormat::AppOpen)[0].lastRequest, AdRequest{});
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{LoadedLine()}));
  // Logs the response info alone, without the "loaded with response" text in front of it.
  controller.LogResponseInfo();
  EXPECT_EQ(
      TakeLines(),
      (std::vector<std::string>{"[info] " + network.LiveAds(AdFormat::AppOpen)[0].responseInfo->ToString()}));
}

// An age of the ad in seconds and whether a return to the foreground at that age shows it.
struct ValidityCase {
  const char* name;
  std::int64_t secondsAfterLoad;
  bool shown;
};

void PrintTo(const ValidityCase& c, std::ostream* os) {
  *os << c.name;
}

class AppOpenValidity : public AppOpenTest, public ::testing::WithParamInterface<ValidityCase> {};

TEST_P(AppOpenValidity, AnAdIsShownOnlyWhileLessThanFourHoursOld) {
  const ValidityCase& c = GetParam();
  // The clock is fixed and moves only when told to, so this is also the time at which the load
  // completes, and the age set below is exact to the second.
  const LocalDateTime loadedAt = localClock->Get();
  LoadAndSettle();
  TakeLines();
  localClock->Set(loadedAt.AddSeconds(static_cast<double>(c.secondsAfterLoad)));
  ReturnToForeground();
  EXPECT_EQ(
      TakeLines(),
      ReturnLines(c.shown ? kShownLines : std::vector<std::string>{"[error] App open ad is not ready yet."}));
  // Expiry has no effect beyond the refusal: the ad is not destroyed, no new one is loaded, and a
  // second return gives the same answer.
  if (!c.shown) {
    EXPECT_EQ(network.LiveAds(AdFormat::AppOpen).size(), 1u) << "an expired ad stays held";
    ReturnToForeground();
    EXPECT_EQ(TakeLines(), ReturnLines({"[error] App open ad is not ready yet."}));
    EXPECT_EQ(network.loadRequests(AdFormat::AppOpen), 1);
  }
}

// The limit is strict: 4 * 3600 - 1 = 14399 seconds is still shown, 14400 is not. The last case,
// 28 hours, is a full day past the limit, so the clock has also moved on to another date.
INSTANTIATE_TEST_SUITE_P(Ages, AppOpenValidity,
                         ::testing::Values(ValidityCase{"at_once", 0, true},
                                           ValidityCase{"one_hour", 3600, true},
                                           ValidityCase{"a_second_short", 4 * 3600 - 1, true},
                                           ValidityCase{"exactly_four_hours", 4 * 3600, false},
                                           ValidityCase{"a_second_late", 4 * 3600 + 1, false},
                                           ValidityCase{"a_day_late", 28 * 3600, false}),
                         CaseName());

TEST_F(AppOpenTest, ClosingAShownAdLoadsTheNextOne) {
  LoadAndSettle();
  ReturnToForeground();
  TakeLines();
  // Dismissing the ad fires its closed event, and the controller answers that by destroying the ad
  // and loading the next one with no call from the test.
  network.DismissFullScreenAd();
  Settle();
  const std::vector<std::string> lines = TakeLines();
  ASSERT_EQ(lines.size(), 4u);
  // The first three lines are fixed text. The fourth depends on the new ad's response info, so it
  // is compared on its own; LoadedLine finds the new ad because the closed one is no longer live.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{"[info] App open ad full screen content closed.",
                                      "[info] Destroying app open ad.", "[info] Loading app open ad."}));
  EXPECT_EQ(lines[3], LoadedLine());
  EXPECT_EQ(network.loadRequests(AdFormat::AppOpen), 2);
  EXPECT_EQ(network.LiveAds(AdFormat::AppOpen).size(), 1u) << "the closed ad was destroyed";
}

TEST_F(AppOpenTest, LoadingWithAnAdHeldDestroysItFirst) {
  LoadAndSettle();
  TakeLines();
  // The destruction is logged before the new load starts, and the held answers keep the "loaded"
  // line out of this comparison.
  EXPECT_EQ(LinesOf([&] { controller.LoadAd(); }),
            (std::vector<std::string>{"[info] Destroying app open ad.", "[info] Loading app open ad."}));
}

TEST_F(AppOpenTest, DestroyAdKeepsTheFlagAndTheExpiry) {
  // Only the first load is scripted. Once the script is used up the network returns to its
  // default, a fill, which the second load below relies on.
  network.ScriptLoads(AdFormat::AppOpen, {LoadScript::NoFill()});
  LoadAndSettle();
  ASSERT_TRUE(controller.AppOpenFailedToLoad.load());
  controller.AppOpenFailedToLoad = true;
  LoadAndSettle();  // a fill: the flag goes back to false
  EXPECT_FALSE(controller.AppOpenFailedToLoad.load());
  // Set by hand after a successful load, so that a DestroyAd that cleared the flag would be
  // noticed.
  controller.AppOpenFailedToLoad = true;
  TakeLines();
  controller.DestroyAd();
  // The second call finds no ad and writes nothing, which is why one line is expected for two
  // calls.
  controller.DestroyAd();
  EXPECT_TRUE(controller.AppOpenFailedToLoad.load());
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] Destroying app open ad."}));
  ReturnToForeground();
  EXPECT_EQ(TakeLines(), ReturnLines({"[error] App open ad is not ready yet."}));
  // With no ad held this is silent, unlike the case of an ad that has no response info, where an
  // empty line is written.
  controller.LogResponseInfo();
  EXPECT_TRUE(TakeLines().empty());
  EXPECT_TRUE(network.LiveAds(AdFormat::AppOpen).empty());
}

// A load outcome without an ad, and the one error line it must produce after the opening line.
struct LoadFailureCase {
  const char* name;
  LoadScript script;
  std::string line;
};

void PrintTo(const LoadFailureCase& c, std::ostream* os) {
  *os << c.name;
}

class AppOpenLoadFailure : public AppOpenTest, public ::testing::WithParamInterface<LoadFailureCase> {};

TEST_P(AppOpenLoadFailure, SetsTheFlagAndWritesOneErrorLine) {
  const LoadFailureCase& c = GetParam();
  network.ScriptLoads(AdFormat::AppOpen, {c.script});
  controller.LoadAd();
  Settle();
  EXPECT_TRUE(controller.AppOpenFailedToLoad.load());
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] Loading app open ad.", c.line}));
  EXPECT_EQ(network.loadRequests(AdFormat::AppOpen), 1) << "nothing retries";
}

// A refused load gives an error whose text holds its code, its domain in brackets and its message.
// The second case delivers neither ad nor error and has a message of its own; the two spaces in
// "with  null ad" are part of the compared text.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AppOpenLoadFailure,
    ::testing::Values(
        LoadFailureCase{
            "no_fill", LoadScript::NoFill(),
            "[error] App open ad failed to load an ad with error : load error 3 (sim.ads): No fill."},
        LoadFailureCase{
            "neither", LoadScript::Nothing(),
            "[error] Unexpected error: App open ad load event fired with  null ad and null error."}),
    CaseName());

TEST_F(AppOpenTest, ALoadedAdWithoutResponseInfo) {
  network.ScriptLoads(AdFormat::AppOpen, {LoadScript::Fill().WithoutResponseInfo()});
  LoadAndSettle();
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] Loading app open ad.",
                                                   "[info] App open ad loaded with response : "}));
  // The ad is held, so a line is written even though there is nothing to put in it.
  controller.LogResponseInfo();
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] "}));
}

TEST_F(AppOpenTest, AFailedShowKeepsTheAdAndTheNextReturnAsksAgain) {
  // The load itself succeeds; the error with code 7 arrives when the ad is shown, through the ad's
  // own failure event.
  network.ScriptLoads(AdFormat::AppOpen,
                      {LoadScript::Fill().FailingToShow({7, "sim.ads", "Renderer gone."})});
  LoadAndSettle();
  TakeLines();
  ReturnToForeground();
  EXPECT_EQ(TakeLines(),
            ReturnLines(
                {"[info] Showing app open ad.",
                 "[error] App open ad failed to open full screen content with error : ad error 7 (sim.ads): "
                 "Renderer gone."}));
  ReturnToForeground();
  // The second return asks the SDK again, because the failed show left the ad held. A failure to
  // open does not start the destroy-and-reload that a close does, so the load count stays at one.
  EXPECT_EQ(network.canShowQueries(AdFormat::AppOpen), 2);
  EXPECT_EQ(network.loadRequests(AdFormat::AppOpen), 1);
  EXPECT_EQ(network.LiveAds(AdFormat::AppOpen).size(), 1u);
}

TEST_F(AppOpenTest, AnAdTheSdkCannotShowIsNotReadyAndTheClockIsNotNeeded) {
  // The load succeeds and the ad is held, but the SDK's can-show answer is no. The controller
  // reports that with the same "not ready" line as a missing or expired ad.
  network.ScriptLoads(AdFormat::AppOpen, {LoadScript::Fill().NotShowable()});
  LoadAndSettle();
  TakeLines();
  ReturnToForeground();
  EXPECT_EQ(TakeLines(), ReturnLines({"[error] App open ad is not ready yet."}));
  EXPECT_EQ(network.showRequests(AdFormat::AppOpen), 0);
}

TEST_F(AppOpenTest, ADisabledComponentStillShowsAndTheUserMayTapTheAd) {
  LoadAndSettle();
  TakeLines();
  // Disabling the component does not end its subscription to app state changes, so the return
  // below shows the ad as usual.
  controller.SetEnabled(false);
  ReturnToForeground();
  EXPECT_EQ(TakeLines(), ReturnLines(kShownLines));
  // The ad is still on screen from the return above; a click needs one there to land on.
  network.ClickFullScreenAd();
  Settle();
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"[info] App open ad was clicked."}));
}

TEST_F(AppOpenTest, ADestroyedComponentUnsubscribesAndIgnoresItsAdsEvents) {
  LoadAndSettle();
  ReturnToForeground();
  EXPECT_EQ(network.appStateSubscribers(), 1u);
  TakeLines();
  // The subscription ends here, before the frame that releases the component, so no state change
  // can reach it in between.
  DestroyComponent(controller);
  EXPECT_EQ(network.appStateSubscribers(), 0u);
  engine.RunFrame();              // releases it
  network.DismissFullScreenAd();  // the closed event of its ad has no one to reach
  // Not even the state lines appear, since the component that writes them is no longer subscribed.
  ReturnToForeground();
  EXPECT_TRUE(TakeLines().empty());
  EXPECT_EQ(network.loadRequests(AdFormat::AppOpen), 1);
  EXPECT_EQ(network.LiveAds(AdFormat::AppOpen).size(), 1u) << "destroying the component destroys no ad";
}

// A paid amount and currency as the network reports them, with the line they must give.
struct PaidCase {
  const char* name;
  std::int64_t amount;
  const char* currency;  // nullptr: the network gives none
  std::string line;
};

void PrintTo(const PaidCase& c, std::ostream* os) {
  *os << c.name;
}

class AppOpenPaid : public AppOpenTest, public ::testing::WithParamInterface<PaidCase> {
 protected:
  // GoogleTest sets the parameter before it constructs the fixture, so GetParam can be used here.
  // Options is static because it runs before any base or member of the object exists.
  AppOpenPaid() : AppOpenTest(Options(GetParam())) {}
  static SimulatedAdNetwork::Options Options(const PaidCase& c) {
    PaidValue value;
    value.amountMicros = c.amount;
    // A null currency leaves the code unset, which is different from setting it to an empty
    // string.
    if (c.currency != nullptr) value.currencyCode = std::string(c.currency);
    value.precision = PaidValue::Precision::Exact;
    SimulatedAdNetwork::Options options;
    options.paidValue = value;
    return options;
  }
};

TEST_P(AppOpenPaid, FillsThePatternWithThePlainAmountAndTheCurrency) {
  LoadAndSettle();
  ReturnToForeground();
  const std::vector<std::string> lines = TakeLines();
  ASSERT_FALSE(lines.empty());
  // The paid event is the last thing a show reports, so its line is at the back; the check above
  // keeps back() off an empty vector.
  EXPECT_EQ(lines.back(), GetParam().line);
}

// The amount is printed as the plain integer, not converted from micros: 1250 stays 1250. The
// large value is 2^53 + 1, which a double cannot hold, so a detour through floating point would
// change its last digit. Without a currency the space before the full stop remains.
INSTANTIATE_TEST_SUITE_P(
    Values, AppOpenPaid,
    ::testing::Values(PaidCase{"euros", 1250, "EUR", "[info] App open ad paid 1250 EUR."},
                      PaidCase{"no_group_separators", 9'007'199'254'740'993, "USD",
                               "[info] App open ad paid 9007199254740993 USD."},
                      PaidCase{"no_currency", 0, nullptr, "[info] App open ad paid 0 ."},
                      PaidCase{"negative", -5, "JPY", "[info] App open ad paid -5 JPY."}),
    CaseName());

// Counts the readings of the local clock, to show which of ShowAd's tests ran.
class CountingClock final : public LocalClock {
 public:
  explicit CountingClock(LocalDateTime now) : inner_(now) {}
  CalendarComponents NowLocal() const override {
    ++reads;
    return inner_.NowLocal();
  }
  // Mutable because NowLocal is const and still has to count; atomic so that the count can be read
  // from the main thread whichever thread asked for the time.
  mutable std::atomic<int> reads{0};

 private:
  FixedLocalClock inner_;
};

// The three cases show the order of the checks in ShowAd: first whether an ad is held, then
// whether the SDK can show it, and last its age, which needs the clock. Each case stops one step
// further along.
TEST(AppOpenShowTests, StopAtTheFirstThatFails) {
  struct Case {
    const char* name;
    std::optional<LoadScript> load;  // none: no ad held
    int canShowQueries;
    int clockReads;
    int shows;
  };
  const Case cases[] = {
      {"no_ad", std::nullopt, 0, 0, 0},
      {"not_showable", LoadScript::Fill().NotShowable(), 1, 0, 0},
      {"showable", LoadScript::Fill(), 1, 1, 1},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // A new network, clock and engine for each case, so the query and show counts start from zero.
    SimulatedAds ads;
    auto clock = std::make_shared<CountingClock>(AdsAt(2026, 12, 30, 9, 0, 0));
    EngineOptions options;
    options.calendar = std::make_shared<DesktopCalendar>(clock, "en_US");
    options.ads = ads.network;
    options.consent = ads.consent;
    Engine engine(std::move(options));
    ads.network->Start({});
    ads.Settle();
    AppOpenAdController& controller = engine.screen().CreateObject("Ads").AddComponent<AppOpenAdController>();
    if (c.load) {
      ads.network->ScriptLoads(AdFormat::AppOpen, {*c.load});
      controller.LoadAd();
      // Waiting for the SDK thread is enough here: the load completes without the engine running a
      // frame.
      ads.Settle();
    }
    // Taken after the load, so that any reading of the clock made while loading is left out of the
    // difference below.
    const int readsBefore = clock->reads.load();
    controller.ShowAd();
    ads.Settle();
    EXPECT_EQ(ads.network->canShowQueries(AdFormat::AppOpen), c.canShowQueries) << c.name;
    EXPECT_EQ(clock->reads.load() - readsBefore, c.clockReads) << c.name;
    EXPECT_EQ(ads.network->showRequests(AdFormat::AppOpen), c.shows) << c.name;
  }
}

TEST(AppOpenWithoutAds, TheAbsentSdkFailsTheLoad) {
  LogCapture log;
  // An engine with default options has no ads SDK. The load still gets an answer within the two
  // frames, an error with code 0 and the domain "absent", and takes the same failure path as a
  // refused load.
  Engine engine;
  AppOpenAdController& controller = engine.screen().CreateObject("Ads").AddComponent<AppOpenAdController>();
  controller.LoadAd();
  engine.RunFrames(2);
  EXPECT_TRUE(controller.AppOpenFailedToLoad.load());
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{"[info] Loading app open ad.",
                                      "[error] App open ad failed to load an ad with error : load error "
                                      "0 (absent): No ads SDK is available on this device."}));
}

}  // namespace
}  // namespace quillora::testing
