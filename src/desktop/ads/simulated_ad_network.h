#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/ads/sdk_thread.h"
#include "platform/ads_sdk.h"

namespace quillora {

enum class AdFormat { Banner, Interstitial, AppOpen, NativeOverlay };
std::string_view AdFormatName(AdFormat format);

// How the simulated network answers one load.
struct LoadScript {
  enum class Result {
    Fill,     // an ad
    Fail,     // the load error below
    Nothing,  // neither an ad nor an error (a banner reports it as an internal error)
  };
  Result result = Result::Fill;
  AdLoadError error;
  bool withResponseInfo = true;
  // Negative: the network's answer delay.
  std::chrono::milliseconds delay{-1};
  // Full-screen ads: whether the can-show query says yes, and an error that a show fails with.
  bool showable = true;
  std::optional<AdError> showError;

  static LoadScript Fill() { return {}; }
  // The usual answer when no advertiser bids: error 3, "No fill."
  static LoadScript NoFill();
  static LoadScript Failure(int code, std::string message);
  static LoadScript Nothing();
  LoadScript& After(std::chrono::milliseconds d) {
    delay = d;
    return *this;
  }
  LoadScript& WithoutResponseInfo() {
    withResponseInfo = false;
    return *this;
  }
  LoadScript& NotShowable() {
    showable = false;
    return *this;
  }
  LoadScript& FailingToShow(AdError e) {
    showError = std::move(e);
    return *this;
  }
};

// What the network knows of one live ad, for tests and diagnostics.
struct AdRecord {
  AdFormat format = AdFormat::Banner;
  std::uint64_t id = 0;
  std::string adUnitId;
  AdRequest lastRequest;
  std::optional<ResponseInfo> responseInfo;
  bool loaded = false;
  bool visible = false;  // on screen: a loaded banner, a shown full-screen ad, a shown native overlay
  bool shown = false;    // full-screen ads: shown once already
  int loadRequests = 0;  // banners
  AdSize size;           // banners
  AdScreenPosition position = AdScreenPosition::Top;
  NativeOverlayOptions nativeOptions;  // native overlays
  std::optional<OverlayTemplateStyle> style;
  int x = 0;
  int y = 0;
  int renders = 0;
};

// The ads SDK on a desktop: an ad network simulated on the SDK's worker thread. Loads are answered after
// a delay with scripted outcomes (a fill unless told otherwise); callbacks, ad events and the app-state
// notification arrive on that thread. A shown full-screen ad stays on screen until the user closes it
// (DismissFullScreenAd); the app goes to the background and comes back when the program or a test says so
// (SetAppState).
//
// Like a real SDK, the network serves no ad before its initialisation has completed (the answer to
// Start): a load asked for earlier fails with error 0, and a line tells the developer.
//
// Ad unit identifiers have the form "sim-pub-" + 16 digits + "/" + 10 digits; a request with any other
// identifier fails with error 1, as a real network rejects a malformed request.
class SimulatedAdNetwork final : public AdsSdk {
 public:
  struct Options {
    std::chrono::milliseconds answerDelay{0};
    // The screen in density-independent pixels, in its current orientation.
    int screenWidth = 411;
    int screenHeight = 891;
    // What a shown full-screen ad reports as paid; none, no paid event.
    std::optional<PaidValue> paidValue = PaidValue{1250, std::string("EUR"), PaidValue::Precision::Estimated};
    // Lines a developer would see from a real SDK (start-up, rejected ad unit identifiers), each
    // beginning with "Ads SDK: ".
    bool log = true;
  };

  static constexpr std::string_view kErrorDomain = "sim.ads";

  explicit SimulatedAdNetwork(std::shared_ptr<SdkThread> thread);
  SimulatedAdNetwork(std::shared_ptr<SdkThread> thread, Options options);
  // Withdraws its pending answers; no callback runs after it returns.
  ~SimulatedAdNetwork() override;
  SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
  SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

  SdkThread& thread() const { return *thread_; }

  // Scripting. Each load takes the next script of its format; with none left it is a fill.
  void ScriptLoads(AdFormat format, std::vector<LoadScript> scripts);
  void SetAnswerDelay(std::chrono::milliseconds delay);
  // The app goes to the background or comes back; subscribers hear of changes only, on the SDK thread.
  void SetAppState(AppState state);
  // The user closes the full-screen ad on screen, or taps it. False when none is on screen.
  bool DismissFullScreenAd();
  bool ClickFullScreenAd();

  // What the network has seen.
  std::optional<AdRecord> Find(AdFormat format, std::uint64_t id) const;
  std::vector<AdRecord> LiveAds(AdFormat format) const;
  // The full-screen ad on screen, if any.
  std::optional<AdRecord> FullScreenAd() const;
  int startRequests() const;
  int loadRequests(AdFormat format) const;
  int canShowQueries(AdFormat format) const;
  int showRequests(AdFormat format) const;
  std::size_t appStateSubscribers() const;

  // AdsSdk
  void Start(InitialisationCallback onComplete) override;
  AdSize AnchoredAdaptiveSize(int width) const override;
  BannerHandle CreateBanner(std::string_view adUnitId, AdSize size, AdScreenPosition position) override;
  void LoadBanner(BannerHandle banner, AdRequest request) override;
  void DestroyBanner(BannerHandle banner) override;
  std::optional<ResponseInfo> BannerResponseInfo(BannerHandle banner) const override;
  void SubscribeBannerLoaded(BannerHandle banner, EventCallback onLoaded) override;
  void SubscribeBannerLoadFailed(BannerHandle banner, LoadErrorCallback onFailed) override;
  void LoadInterstitial(std::string_view adUnitId, AdRequest request,
                        LoadCallback<InterstitialHandle> onLoaded) override;
  bool CanShowInterstitial(InterstitialHandle ad) const override;
  void ShowInterstitial(InterstitialHandle ad) override;
  void LoadAppOpenAd(std::string_view adUnitId, AdRequest request,
                     LoadCallback<AppOpenAdHandle> onLoaded) override;
  bool CanShowAppOpenAd(AppOpenAdHandle ad) const override;
  void ShowAppOpenAd(AppOpenAdHandle ad) override;
  void DestroyAppOpenAd(AppOpenAdHandle ad) override;
  std::optional<ResponseInfo> AppOpenAdResponseInfo(AppOpenAdHandle ad) const override;
  void SubscribeAppOpenAdPaid(AppOpenAdHandle ad, PaidCallback onPaid) override;
  void SubscribeAppOpenAdImpression(AppOpenAdHandle ad, EventCallback onImpression) override;
  void SubscribeAppOpenAdClicked(AppOpenAdHandle ad, EventCallback onClicked) override;
  void SubscribeAppOpenAdOpened(AppOpenAdHandle ad, EventCallback onOpened) override;
  void SubscribeAppOpenAdClosed(AppOpenAdHandle ad, EventCallback onClosed) override;
  void SubscribeAppOpenAdShowFailed(AppOpenAdHandle ad, AdErrorCallback onFailed) override;
  void LoadNativeOverlayAd(std::string_view adUnitId, AdRequest request, NativeOverlayOptions options,
                           LoadCallback<NativeOverlayHandle> onLoaded) override;
  void RenderNativeOverlayAd(NativeOverlayHandle ad, OverlayTemplateStyle style, int x, int y) override;
  void ShowNativeOverlayAd(NativeOverlayHandle ad) override;
  void HideNativeOverlayAd(NativeOverlayHandle ad) override;
  void DestroyNativeOverlayAd(NativeOverlayHandle ad) override;
  std::optional<ResponseInfo> NativeOverlayAdResponseInfo(NativeOverlayHandle ad) const override;
  AppStateSubscription SubscribeAppState(AppStateCallback onChanged) override;
  void UnsubscribeAppState(AppStateSubscription subscription) override;

 private:
  struct Ad {
    AdRecord record;
    LoadScript script;
    std::vector<EventCallback> onLoaded;          // banner
    std::vector<LoadErrorCallback> onLoadFailed;  // banner
    std::vector<PaidCallback> onPaid;             // full-screen
    std::vector<EventCallback> onImpression;
    std::vector<EventCallback> onClicked;
    std::vector<EventCallback> onOpened;
    std::vector<EventCallback> onClosed;
    std::vector<AdErrorCallback> onShowFailed;
  };
  using Key = std::pair<AdFormat, std::uint64_t>;

  static bool ValidAdUnitId(std::string_view id);
  static AdLoadError NotStartedError();
  void RefuseBeforeStart(AdFormat format) const;
  LoadScript NextScript(AdFormat format);  // under the lock
  std::chrono::milliseconds DelayOf(const LoadScript& script) const;
  ResponseInfo MakeResponseInfo(AdFormat format, std::chrono::milliseconds latency);
  Ad* FindAd(AdFormat format, std::uint64_t id);  // under the lock
  const Ad* FindAd(AdFormat format, std::uint64_t id) const;
  void Later(std::chrono::milliseconds delay, SdkThread::Task task);
  // Loads of interstitials, app-open and native overlay ads: an ad made when the answer is a fill.
  template <class Handle>
  void LoadFullAd(AdFormat format, std::string_view adUnitId, AdRequest request,
                  std::optional<NativeOverlayOptions> options, LoadCallback<Handle> onLoaded);
  void Show(AdFormat format, std::uint64_t id);
  bool CanShow(AdFormat format, std::uint64_t id) const;
  void Destroy(AdFormat format, std::uint64_t id);
  std::optional<ResponseInfo> ResponseOf(AdFormat format, std::uint64_t id) const;
  template <class Member, class Callback>
  void Subscribe(AdFormat format, std::uint64_t id, Member member, Callback callback);
  void Log(std::string_view text, bool error = false) const;

  std::shared_ptr<SdkThread> thread_;
  mutable std::mutex mutex_;
  Options options_;
  std::map<AdFormat, std::deque<LoadScript>> scripts_;
  std::map<Key, Ad> ads_;
  std::uint64_t nextId_ = 1;
  std::uint64_t nextResponse_ = 1;
  std::optional<Key> fullScreen_;
  AppState appState_ = AppState::Foreground;
  std::map<AppStateSubscription, AppStateCallback> appStateSubscribers_;
  AppStateSubscription nextSubscription_ = 1;
  int startRequests_ = 0;
  bool started_ = false;
  mutable std::map<AdFormat, int> loadRequests_;
  mutable std::map<AdFormat, int> canShowQueries_;
  std::map<AdFormat, int> showRequests_;
};

}  // namespace quillora
