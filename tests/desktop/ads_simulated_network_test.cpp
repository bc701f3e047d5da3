/*
 * Exercises the simulated ad network through its public calls and checks the callbacks, ad
 * records, counters and log lines that result. Tests script the outcome of coming loads, make
 * requests, and settle the SDK thread before reading what the shared recorder collected. Pausing
 * that thread holds answers back, which lets a test fix what happens between a request and its
 * answer. One fixture leaves the network unstarted, and those derived from the started one have
 * initialisation behind them, since loads are refused until then. The last test builds its own
 * network to check destruction with answers pending.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/ads/simulated_ads.h"
#include "platform/ads_sdk.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

using std::chrono::milliseconds;

// Well formed as far as the network is concerned: loads with it are filled, whereas 'ca-made-up'
// is refused as malformed.
constexpr std::string_view kUnit = "sim-pub-1234567890123456/1234567890";

// What the SDK's callbacks handed over, and whether each came on the SDK thread.
struct Recorder {
  // Guards events and allOnSdkThread, because Add runs on the SDK thread while the test thread
  // calls Read.
  std::mutex mutex;
  std::vector<std::string> events;
  // Once false it stays false, so a single callback on a wrong thread is enough to fail the check
  // at the end of a test.
  bool allOnSdkThread = true;
  // While this is null, Add records events without checking the thread.
  const SdkThread* thread = nullptr;

  void Add(std::string event) {
    std::lock_guard lock(mutex);
    if (thread != nullptr && !thread->OnThread()) allOnSdkThread = false;
    events.push_back(std::move(event));
  }
  std::vector<std::string> Read() {
    std::lock_guard lock(mutex);
    return events;
  }
};

// Does not call Start, so tests built directly on it see the network before initialisation.
class SimulatedNetwork : public ::testing::Test {
 protected:
  void SetUp() override { recorder.thread = ads.thread.get(); }

  // A full-screen or native load whose outcome is recorded as "ad" / "error <text>" / "neither".
  template <class Handle>
  AdsSdk::LoadCallback<Handle> Record(Handle* out = nullptr) {
    // Runs on the SDK thread and may write through out, so the target must live until the load is
    // answered, and the test must settle before reading it. A set handle wins over an error;
    // "neither" means that both were empty.
    return [this, out](Handle ad, std::optional<AdLoadError> error) {
      // A failed load leaves the caller's handle as it was, so a default handle still tests false
      // afterwards.
      if (out != nullptr && ad) *out = ad;
      recorder.Add(ad ? "ad" : error ? "error " + error->ToString() : "neither");
    };
  }

  testing::LogCapture log;
  SimulatedAds ads;
  SimulatedAdNetwork& network = *ads.network;
  Recorder recorder;
};

// The SDK after its initialisation has completed, as the consent pass leaves it before any request.
class StartedNetwork : public SimulatedNetwork {
 protected:
  // The base SetUp has to be called by hand because this one overrides it, and without it the
  // recorder would have no thread to compare with. Clearing the log drops the initialisation line,
  // so tests can compare the whole log with only their own lines.
  void SetUp() override {
    SimulatedNetwork::SetUp();
    network.Start({});
    ads.Settle();
    log.clear();
  }
};

// expected is the text that Record produces for the script, the same for the three formats.
struct LoadCase {
  const char* name;
  LoadScript script;
  std::string expected;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

class SimulatedNetworkLoads : public StartedNetwork, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SimulatedNetworkLoads, EveryFormatAnswersTheScriptOnTheSdkThread) {
  const LoadCase& c = GetParam();
  // Each format gets its own script, so the three loads below do not compete for one entry.
  for (AdFormat format : {AdFormat::Interstitial, AdFormat::AppOpen, AdFormat::NativeOverlay}) {
    network.ScriptLoads(format, {c.script});
  }
  ads.thread->Pause();  // so that only an answer given inside a call could be seen below
  network.LoadInterstitial(kUnit, {}, Record<InterstitialHandle>());
  network.LoadAppOpenAd(kUnit, {}, Record<AppOpenAdHandle>());
  network.LoadNativeOverlayAd(kUnit, {}, {}, Record<NativeOverlayHandle>());
  EXPECT_TRUE(recorder.Read().empty()) << "never answered inside the call";
  ads.thread->Resume();
  ads.Settle();
  // The three texts are equal, so this checks the number and content of the answers but not which
  // format answered first.
  EXPECT_EQ(recorder.Read(), (std::vector<std::string>(3, c.expected)));
  EXPECT_TRUE(recorder.allOnSdkThread);
  // Only a filled load may leave a live ad. The "error ..." and "neither" rows expect 0 for every
  // format listed below.
  const std::size_t live = c.expected == "ad" ? 1 : 0;
  EXPECT_EQ(network.LiveAds(AdFormat::Interstitial).size(), live);
  EXPECT_EQ(network.LiveAds(AdFormat::AppOpen).size(), live);
  EXPECT_EQ(network.LiveAds(AdFormat::NativeOverlay).size(), live);
}

INSTANTIATE_TEST_SUITE_P(Scripts, SimulatedNetworkLoads,
                         ::testing::Values(LoadCase{"fill", LoadScript::Fill(), "ad"},
                                           LoadCase{"no_fill", LoadScript::NoFill(),
                                                    "error load error 3 (sim.ads): No fill."},
                                           LoadCase{"failure", LoadScript::Failure(2, "Network error."),
                                                    "error load error 2 (sim.ads): Network error."},
                                           LoadCase{"nothing", LoadScript::Nothing(), "neither"}),
                         testing::CaseName());

// The caller gets a general error through the callback, while the log line names the offending
// identifier.
TEST_F(StartedNetwork, AMalformedAdUnitFailsWithError1AndOneLineForTheDeveloper) {
  network.LoadInterstitial("ca-made-up", {}, Record<InterstitialHandle>());
  ads.Settle();
  EXPECT_EQ(recorder.Read(),
            (std::vector<std::string>{
                "error load error 1 (sim.ads): Invalid request: malformed ad unit identifier."}));
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"[error] Ads SDK: the ad unit identifier 'ca-made-up' is "
                                                   "malformed; the request fails with error 1."}));
}

// Declared ahead because EarlyCase takes a reference to this class, while the class itself needs
// EarlyCase as its parameter type.
class SimulatedNetworkBeforeStart;

// name and line differ where the log wording has a hyphen or a space, as in app_open and
// "app-open": GoogleTest test names may hold only letters, digits and underscores.
struct EarlyCase {
  const char* name;
  // Makes one request of its format, recording its outcome.
  std::function<void(SimulatedNetworkBeforeStart&)> request;
  const char* line;
};

void PrintTo(const EarlyCase& c, std::ostream* os) {
  *os << c.name;
}

// The public members give the table's lambdas a way in. Those lambdas are not members of the
// fixture, so they cannot reach the protected recorder, network and Record.
class SimulatedNetworkBeforeStart : public SimulatedNetwork, public ::testing::WithParamInterface<EarlyCase> {
 public:
  void RecordLoad(const std::string& outcome) { recorder.Add(outcome); }
  template <class Handle>
  AdsSdk::LoadCallback<Handle> RecordFull() {
    return Record<Handle>();
  }
  SimulatedAdNetwork& Network() { return network; }
};

// Asked before Start, or after Start but before its answer: the SDK is not initialised yet.
TEST_P(SimulatedNetworkBeforeStart, ARequestFailsWithError0AndALineUntilTheStartHasBeenAnswered) {
  const EarlyCase& c = GetParam();
  ads.thread->Pause();  // holds the answer to Start until both requests have been made
  c.request(*this);
  network.Start({});  // its answer has not come: a request made now is still too early
  c.request(*this);
  ads.thread->Resume();
  ads.Settle();
  const std::string refused =
      "error load error 0 (sim.ads): Internal error: the ads SDK has not been initialised; call Start and "
      "wait for its answer before requesting ads.";
  // The second refusal is the telling one: it shows that calling Start is not enough and that its
  // answer must have come.
  EXPECT_EQ(recorder.Read(), (std::vector<std::string>{refused, refused}));
  const std::string line = std::string("[error] Ads SDK: the ") + c.line +
                           " request came before initialisation had completed; it fails with error 0.";
  // Each refused request logs at once or in turn, but both lines must precede the initialisation
  // line.
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{
                line, line, "[info] Ads SDK: initialisation complete (simulated network, test ads only)."}));

  // The same request as before now succeeds, so the earlier refusals came from timing and not from
  // its arguments.
  c.request(*this);
  ads.Settle();
  const std::vector<std::string> all = recorder.Read();
  // Must stop the test on a mismatch, because back() on an empty vector is undefined. Two refusals
  // and this answer make three.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all.back(), "ad") << "served once the start has been answered";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SimulatedNetworkBeforeStart,
    ::testing::Values(
        EarlyCase{"banner",
                  [](SimulatedNetworkBeforeStart& self) {
                    SimulatedAdNetwork& n = self.Network();
                    const BannerHandle banner = n.CreateBanner(kUnit, {320, 50}, AdScreenPosition::Top);
                    // Banner loads take no callback, so the outcome is gathered from two events,
                    // mapped to the same "ad" and "error ..." texts as the other formats. Both are
                    // subscribed before LoadBanner so that no answer can be missed. Each call
                    // makes a new banner, so earlier subscriptions add nothing to a later request.
                    n.SubscribeBannerLoaded(banner, [&self] { self.RecordLoad("ad"); });
                    n.SubscribeBannerLoadFailed(
                        banner, [&self](const AdLoadError& e) { self.RecordLoad("error " + e.ToString()); });
                    n.LoadBanner(banner, {});
                  },
                  "banner"},
        EarlyCase{"interstitial",
                  [](SimulatedNetworkBeforeStart& self) {
                    self.Network().LoadInterstitial(kUnit, {}, self.RecordFull<InterstitialHandle>());
                  },
                  "interstitial"},
        EarlyCase{"app_open",
                  [](SimulatedNetworkBeforeStart& self) {
                    self.Network().LoadAppOpenAd(kUnit, {}, self.RecordFull<AppOpenAdHandle>());
                  },
                  "app-open"},
        EarlyCase{"native_overlay",
                  [](SimulatedNetworkBeforeStart& self) {
                    self.Network().LoadNativeOverlayAd(kUnit, {}, {}, self.RecordFull<NativeOverlayHandle>());
                  },
                  "native overlay"}),
    testing::CaseName());

// Three calls must give three answers, each with one ready source, but only one initialisation
// line in the log.
TEST_F(SimulatedNetwork, EveryStartIsAnsweredAndTheFirstOneSaysSo) {
  // Atomic because the callbacks count on the SDK thread while the test thread reads the total.
  std::atomic<int> answers{0};
  for (int i = 0; i < 3; ++i) {
    network.Start([&](const InitialisationStatus& status) {
      if (status.sources.size() == 1 && status.sources[0].ready) ++answers;
    });
  }
  ads.Settle();
  EXPECT_EQ(answers.load(), 3);
  EXPECT_EQ(network.startRequests(), 3);
  EXPECT_EQ(log.texts(), (std::vector<std::string>{
                             "[info] Ads SDK: initialisation complete (simulated network, test ads only)."}));
}

TEST_F(StartedNetwork, ResponseInfoIsGivenOnlyWhenScriptedAndHandlesAreNeverReused) {
  // Scripts are used up in order: the first load gets response info and the second does not.
  network.ScriptLoads(AdFormat::AppOpen, {LoadScript::Fill(), LoadScript::Fill().WithoutResponseInfo()});
  AppOpenAdHandle first;
  AppOpenAdHandle second;
  network.LoadAppOpenAd(kUnit, {}, Record(&first));
  ads.Settle();
  network.LoadAppOpenAd(kUnit, {}, Record(&second));
  ads.Settle();
  // Comparing the handles proves nothing unless both loads succeeded, since two default handles
  // could be equal or not for other reasons.
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  // Stops the test before the next check dereferences an empty optional.
  ASSERT_TRUE(network.AppOpenAdResponseInfo(first).has_value());
  EXPECT_EQ(network.AppOpenAdResponseInfo(first)->ToString(),
            "response sim-app-open-1 from Simulated network in 0 ms");
  EXPECT_FALSE(network.AppOpenAdResponseInfo(second).has_value());
  // An empty optional turns into an empty string, so callers can print response info without
  // testing for it first.
  EXPECT_EQ(ToString(network.AppOpenAdResponseInfo(second)), "");
}

// Covers a destroyed handle, a default one and an id that was never given out. Destroying twice,
// showing, querying and subscribing must add no event, so the recorder holds just the "ad" from
// the load.
TEST_F(StartedNetwork, AStaleHandleIsHarmless) {
  AppOpenAdHandle ad;
  network.LoadAppOpenAd(kUnit, {}, Record(&ad));
  ads.Settle();
  network.DestroyAppOpenAd(ad);
  network.DestroyAppOpenAd(ad);
  network.ShowAppOpenAd(ad);
  network.ShowAppOpenAd(AppOpenAdHandle{});
  network.ShowAppOpenAd(AppOpenAdHandle{9999});
  EXPECT_FALSE(network.CanShowAppOpenAd(ad));
  EXPECT_FALSE(network.AppOpenAdResponseInfo(ad).has_value());
  network.SubscribeAppOpenAdOpened(ad, [&] { recorder.Add("opened"); });
  ads.Settle();
  EXPECT_EQ(recorder.Read(), (std::vector<std::string>{"ad"}));
  EXPECT_FALSE(network.FullScreenAd().has_value());
}

TEST_F(StartedNetwork, ABannerDestroyedWhileLoadingReportsNothing) {
  const BannerHandle banner =
      network.CreateBanner(kUnit, network.AnchoredAdaptiveSize(AdSize::kFullWidth), AdScreenPosition::Top);
  network.SubscribeBannerLoaded(banner, [&] { recorder.Add("loaded"); });
  network.SubscribeBannerLoadFailed(banner, [&](const AdLoadError&) { recorder.Add("failed"); });
  // Holds the load's answer back until the banner is destroyed; otherwise the answer might win the
  // race and "loaded" would be recorded.
  ads.thread->Pause();
  network.LoadBanner(banner, {});
  network.DestroyBanner(banner);
  ads.thread->Resume();
  ads.Settle();
  EXPECT_TRUE(recorder.Read().empty());
  EXPECT_TRUE(network.LiveAds(AdFormat::Banner).empty());
}

TEST_F(StartedNetwork, ABannerLoadFiresItsEventsAndShowsTheBanner) {
  // The first load fails and the second fills, so one banner goes through both events and becomes
  // visible only after the second.
  network.ScriptLoads(AdFormat::Banner, {LoadScript::NoFill(), LoadScript::Fill()});
  const BannerHandle banner = network.CreateBanner(kUnit, {320, 50}, AdScreenPosition::Top);
  network.SubscribeBannerLoaded(banner, [&] { recorder.Add("loaded"); });
  network.SubscribeBannerLoadFailed(banner,
                                    [&](const AdLoadError& e) { recorder.Add("failed " + e.message); });
  AdRequest request;
  request.keywords = {"fonts"};
  network.LoadBanner(banner, request);
  ads.Settle();
  EXPECT_FALSE(network.Find(AdFormat::Banner, banner.id)->visible);
  network.LoadBanner(banner, {});
  ads.Settle();
  EXPECT_EQ(recorder.Read(), (std::vector<std::string>{"failed No fill.", "loaded"}));
  EXPECT_TRUE(recorder.allOnSdkThread);
  // Copies the record, so the checks below look at one state of the banner.
  const AdRecord record = *network.Find(AdFormat::Banner, banner.id);
  EXPECT_TRUE(record.loaded && record.visible);
  // The failed load counts too.
  EXPECT_EQ(record.loadRequests, 2);
  // The first request carried the keyword "fonts" and the second none, so the record must hold the
  // latest request alone and not a mix of both.
  EXPECT_EQ(record.lastRequest, AdRequest{});
  EXPECT_EQ(record.size, (AdSize{320, 50}));
}

// width is the width asked for, and kFullWidth stands for the whole screen width: on a 411 wide
// screen it gives 411, while asking for 300 gives 300.
struct SizeCase {
  int screenWidth;
  int screenHeight;
  int width;
  AdSize expected;
};

TEST(SimulatedNetworkSize, AnchoredAdaptiveSizeFollowsTheWidthWithinTheBannerBand) {
  // For the phone on its side, a fifth of 411 is 82.2, giving 82. On the 1280 by 800 screen a
  // fifth would allow 160, yet 90 is expected, so the height is bounded there by something other
  // than the screen height.
  const SizeCase cases[] = {
      {411, 891, AdSize::kFullWidth, {411, 62}},  // a phone held upright
      {891, 411, AdSize::kFullWidth, {891, 82}},  // on its side: no more than a fifth of the height
      {320, 640, AdSize::kFullWidth, {320, 50}},  // never below the usual 50
      {1280, 800, AdSize::kFullWidth, {1280, 90}},
      {411, 891, 300, {300, 50}},
      {411, 891, 0, {0, 0}},  // no width, no banner
  };
  for (const SizeCase& c : cases) {
    SimulatedAdNetwork::Options options;
    options.screenWidth = c.screenWidth;
    options.screenHeight = c.screenHeight;
    // A null thread will do here because the test only asks for sizes and makes no requests.
    SimulatedAdNetwork network(nullptr, options);
    EXPECT_EQ(network.AnchoredAdaptiveSize(c.width), c.expected) << c.screenWidth << "x" << c.screenHeight;
  }
}

class SimulatedFullScreen : public StartedNetwork {
 protected:
  // Loads one ad and subscribes to its events, which needs the handle and so has to wait for the
  // load. Ads loaded this way share the recorder, and the event texts do not say which ad they
  // belong to, so tests with several ads rely on the order of their calls.
  AppOpenAdHandle LoadAppOpen(LoadScript script = LoadScript::Fill()) {
    network.ScriptLoads(AdFormat::AppOpen, {std::move(script)});
    AppOpenAdHandle ad;
    network.LoadAppOpenAd(kUnit, {}, Record(&ad));
    // Must come before the function returns, as the load callback writes to the local variable ad.
    ads.Settle();
    network.SubscribeAppOpenAdOpened(ad, [this] { recorder.Add("opened"); });
    network.SubscribeAppOpenAdImpression(ad, [this] { recorder.Add("impression"); });
    network.SubscribeAppOpenAdPaid(ad, [this](const PaidValue& v) {
      // An amount of 1250 with the currency EUR is recorded as "paid 1250 EUR"; a missing currency
      // would show as "-".
      recorder.Add("paid " + std::to_string(v.amountMicros) + " " + v.currencyCode.value_or("-"));
    });
    network.SubscribeAppOpenAdClicked(ad, [this] { recorder.Add("clicked"); });
    network.SubscribeAppOpenAdClosed(ad, [this] { recorder.Add("closed"); });
    network.SubscribeAppOpenAdShowFailed(
        ad, [this](const std::optional<AdError>& e) { recorder.Add("show failed " + ToString(e)); });
    return ad;
  }
};

// Follows one ad from load to close. Opening brings the impression and the payment without user
// action, while the click and the close come only from the calls that play the user.
TEST_F(SimulatedFullScreen, AnAdIsShownOnceAndStaysOnScreenUntilTheUserClosesIt) {
  const AppOpenAdHandle ad = LoadAppOpen();
  EXPECT_TRUE(network.CanShowAppOpenAd(ad));
  network.ShowAppOpenAd(ad);
  ads.Settle();
  ASSERT_TRUE(network.FullScreenAd().has_value());
  EXPECT_EQ(network.FullScreenAd()->id, ad.id);
  EXPECT_FALSE(network.CanShowAppOpenAd(ad)) << "a full-screen ad is shown once";
  EXPECT_TRUE(network.ClickFullScreenAd());
  ads.Settle();
  EXPECT_TRUE(network.DismissFullScreenAd());
  ads.Settle();
  // Nothing is on screen any more, so there is nothing to close. The event list below holds a
  // single "closed", which confirms that this call reported none.
  EXPECT_FALSE(network.DismissFullScreenAd());
  // Showing again does not reopen the ad but is answered with error 1 through the show-failed
  // event.
  network.ShowAppOpenAd(ad);
  ads.Settle();
  EXPECT_EQ(recorder.Read(),
            (std::vector<std::string>{"ad", "opened", "impression", "paid 1250 EUR", "clicked", "closed",
                                      "show failed ad error 1 (sim.ads): The ad has already been shown."}));
  EXPECT_TRUE(recorder.allOnSdkThread);
  // Only the two direct CanShowAppOpenAd calls count; the two ShowAppOpenAd calls must not add to
  // it.
  EXPECT_EQ(network.canShowQueries(AdFormat::AppOpen), 2);
}

// Goes through three reasons for a failed show: an error from the script (7), an ad that is not
// showable (2) and a screen already taken (3).
TEST_F(SimulatedFullScreen, ShowFailuresAreReportedThroughTheFailedEvent) {
  const AppOpenAdHandle scripted =
      LoadAppOpen(LoadScript::Fill().FailingToShow({7, "sim.ads", "Renderer gone."}));
  // Differs from the scripted failure: this ad says beforehand that it cannot be shown, while the
  // other one claims to be showable and fails only when shown.
  const AppOpenAdHandle notShowable = LoadAppOpen(LoadScript::Fill().NotShowable());
  EXPECT_FALSE(network.CanShowAppOpenAd(notShowable));
  network.ShowAppOpenAd(scripted);
  network.ShowAppOpenAd(notShowable);
  ads.Settle();
  const AppOpenAdHandle third = LoadAppOpen();
  const AppOpenAdHandle fourth = LoadAppOpen();
  // This ad is never dismissed, so it still holds the screen when the fourth is shown. Swapping
  // the two calls would leave the event texts the same, because they carry no ad identity.
  network.ShowAppOpenAd(third);
  network.ShowAppOpenAd(fourth);
  ads.Settle();
  const std::vector<std::string> events = recorder.Read();
  const std::vector<std::string> expected{
      "ad",
      "ad",
      "show failed ad error 7 (sim.ads): Renderer gone.",
      "show failed ad error 2 (sim.ads): The ad is not ready to be shown.",
      "ad",
      "ad",
      "opened",
      "impression",
      "paid 1250 EUR",
      "show failed ad error 3 (sim.ads): Another full-screen ad is already on screen.",
  };
  EXPECT_EQ(events, expected);
  EXPECT_TRUE(network.CanShowAppOpenAd(scripted)) << "a failed show leaves the ad showable";
}

// Uses the fixture that has not been started, so app state must be reported without
// initialisation.
TEST_F(SimulatedNetwork, AppStateChangesReachSubscribersOnTheSdkThread) {
  const auto first =
      network.SubscribeAppState([&](AppState s) { recorder.Add(std::string(AppStateName(s))); });
  network.SetAppState(AppState::Foreground);  // already there: no change, no notification
  network.SetAppState(AppState::Background);
  network.SetAppState(AppState::Foreground);
  ads.Settle();
  // The change to Background that follows is a real one, yet it must not reach the recorder, so
  // the list ends with "Foreground".
  network.UnsubscribeAppState(first);
  network.SetAppState(AppState::Background);
  ads.Settle();
  EXPECT_EQ(recorder.Read(), (std::vector<std::string>{"Background", "Foreground"}));
  EXPECT_TRUE(recorder.allOnSdkThread);
  EXPECT_EQ(network.appStateSubscribers(), 0u);
}

TEST_F(StartedNetwork, NativeOverlaysShowOnlyOnceRendered) {
  NativeOverlayHandle ad;
  NativeOverlayOptions options;
  options.adChoicesPlacement = NativeOverlayOptions::AdChoicesPlacement::BottomLeft;
  network.LoadNativeOverlayAd(kUnit, {}, options, Record(&ad));
  ads.Settle();
  // Has no effect because the overlay has not been rendered yet.
  network.ShowNativeOverlayAd(ad);
  EXPECT_FALSE(network.Find(AdFormat::NativeOverlay, ad.id)->visible);
  OverlayTemplateStyle style;
  style.templateId = "small";
  // No Settle is needed from here on: rendering, showing and hiding must be visible in the record
  // as soon as each call returns.
  network.RenderNativeOverlayAd(ad, style, 12, -4);
  network.ShowNativeOverlayAd(ad);
  AdRecord record = *network.Find(AdFormat::NativeOverlay, ad.id);
  EXPECT_TRUE(record.visible);
  EXPECT_EQ(record.style, style);
  EXPECT_EQ(record.x, 12);
  EXPECT_EQ(record.y, -4);
  EXPECT_EQ(record.nativeOptions, options);
  network.HideNativeOverlayAd(ad);
  EXPECT_FALSE(network.Find(AdFormat::NativeOverlay, ad.id)->visible);
}

// The thread is shared and outlives the network, so it could still run work that the network left
// behind. The test checks that destroying the network leaves none.
TEST(SimulatedNetworkShutdown, NoCallbackRunsOnceTheNetworkIsGone) {
  auto thread = std::make_shared<SdkThread>();
  std::atomic<int> calls{0};
  {
    SimulatedAdNetwork::Options options;
    // The delay keeps answers pending when the block ends, which is the state the test needs.
    options.answerDelay = milliseconds(20);
    SimulatedAdNetwork network(thread, options);
    for (int i = 0; i < 20; ++i) {
      // Counts an answer of either kind, since success or failure does not matter here.
      network.LoadInterstitial(kUnit, {}, [&](InterstitialHandle, std::optional<AdLoadError>) { ++calls; });
    }
    network.SetAppState(AppState::Background);
  }
  // No fixed number is expected, because a slow run may let some answers through before
  // destruction. What matters is that the count does not grow afterwards.
  const int atDestruction = calls.load();
  thread->WaitForIdle();
  // Twice the 20 ms answer delay, so an answer that had survived would have come due by the time
  // of the check.
  std::this_thread::sleep_for(milliseconds(40));
  EXPECT_EQ(calls.load(), atDestruction);
  EXPECT_TRUE(thread->idle());
}

}  // namespace
}  // namespace quillora
