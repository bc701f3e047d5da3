#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "shared/colour.h"

namespace quillora {

// The mobile ads SDK.
//
// Threads: the SDK calls every completion callback, ad event and app-state notification on its own thread,
// never inside the call that asked, and never on the engine's main thread. Any thread may call the SDK,
// including its own from inside a callback.
//
// Ads are small handles that the SDK validates: asking anything of a handle that is none, unknown or
// destroyed does nothing (queries answer "no"), so a handle read on one thread while another destroys the
// ad is never a use after free. Handles are never reused, and are single values that std::atomic holds
// without a lock.

template <class Tag>
struct AdHandle {
  std::uint64_t id = 0;  // 0: none

  explicit constexpr operator bool() const { return id != 0; }
  friend constexpr bool operator==(AdHandle, AdHandle) = default;
};

using BannerHandle = AdHandle<struct BannerTag>;
using InterstitialHandle = AdHandle<struct InterstitialTag>;
using AppOpenAdHandle = AdHandle<struct AppOpenAdTag>;
using NativeOverlayHandle = AdHandle<struct NativeOverlayTag>;

static_assert(std::is_trivially_copyable_v<BannerHandle> && sizeof(BannerHandle) == 8);

// What an ad request carries. A default request sets nothing.
struct AdRequest {
  std::vector<std::string> keywords;
  std::string contentUrl;

  friend bool operator==(const AdRequest&, const AdRequest&) = default;
};

// Which network answered a request and how.
struct ResponseInfo {
  std::string responseId;
  std::string networkName;  // the ad source that filled the request
  std::int64_t latencyMillis = 0;

  // "response <id> from <network> in <n> ms"
  std::string ToString() const;
  friend bool operator==(const ResponseInfo&, const ResponseInfo&) = default;
};

// Why a load failed.
struct AdLoadError {
  int code = 0;
  std::string domain;
  std::string message;
  std::optional<ResponseInfo> responseInfo;

  // "load error <code> (<domain>): <message>", then "; <response info>" when there is one.
  std::string ToString() const;
  friend bool operator==(const AdLoadError&, const AdLoadError&) = default;
};

// Why a loaded full-screen ad could not be shown.
struct AdError {
  int code = 0;
  std::string domain;
  std::string message;

  // "ad error <code> (<domain>): <message>"
  std::string ToString() const;
  friend bool operator==(const AdError&, const AdError&) = default;
};

// The text form of an SDK object that may be absent: empty when there is none, so a log line can append
// it unconditionally.
template <class T>
std::string ToString(const std::optional<T>& value) {
  return value ? value->ToString() : std::string();
}

// Handed to the initialisation callback: the state of each ad source.
struct InitialisationStatus {
  struct Source {
    std::string name;
    bool ready = false;
    std::string description;
  };
  std::vector<Source> sources;
};

// Banner size in density-independent pixels.
struct AdSize {
  static constexpr int kFullWidth = -1;  // the full width of the screen, as a width argument
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(AdSize, AdSize) = default;
};

enum class AdScreenPosition : std::int32_t { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, Center = 4 };

// What an ad pays for an impression: an amount in micro units of the currency.
struct PaidValue {
  enum class Precision : std::int32_t { Unknown = 0, Estimated = 1, Declared = 2, Exact = 3 };
  std::int64_t amountMicros = 0;
  std::optional<std::string> currencyCode;  // ISO 4217, absent when the network gives none
  Precision precision = Precision::Unknown;
};

// Native ad options, stored with the app's assets and passed with every native load.
struct NativeOverlayOptions {
  enum class MediaAspectRatio : std::int32_t { Any = 0, Landscape = 1, Portrait = 2, Square = 3 };
  enum class AdChoicesPlacement : std::int32_t { TopRight = 0, TopLeft = 1, BottomRight = 2, BottomLeft = 3 };
  struct VideoOptions {
    bool startMuted = true;
    bool customControlsRequested = false;
    bool clickToExpandRequested = false;
    friend bool operator==(const VideoOptions&, const VideoOptions&) = default;
  };
  MediaAspectRatio mediaAspectRatio = MediaAspectRatio::Any;
  AdChoicesPlacement adChoicesPlacement = AdChoicesPlacement::TopRight;
  VideoOptions videoOptions;
  friend bool operator==(const NativeOverlayOptions&, const NativeOverlayOptions&) = default;
};

// Font styles of the native templates. Any stored number is passed on as it stands.
enum class OverlayFontStyle : std::int32_t { Normal = 0, Bold = 1, Italic = 2, Monospace = 3 };

struct OverlayTextStyle {
  RgbaColour textColor;
  RgbaColour backgroundColor;  // (0, 0, 0, 0): no background
  int fontSize = 0;
  OverlayFontStyle style = OverlayFontStyle::Normal;
  friend bool operator==(const OverlayTextStyle&, const OverlayTextStyle&) = default;
};

// How the SDK lays out a native overlay from one of its templates. An absent text style keeps the
// template's own look for that text.
struct OverlayTemplateStyle {
  std::string templateId;  // "small" or "medium"
  RgbaColour mainBackgroundColor;
  std::optional<OverlayTextStyle> primaryText;
  std::optional<OverlayTextStyle> secondaryText;
  std::optional<OverlayTextStyle> tertiaryText;
  std::optional<OverlayTextStyle> callToActionText;
  friend bool operator==(const OverlayTemplateStyle&, const OverlayTemplateStyle&) = default;
};

enum class AppState : std::int32_t { Background = 0, Foreground = 1 };

// "Background" or "Foreground".
constexpr std::string_view AppStateName(AppState state) {
  return state == AppState::Foreground ? "Foreground" : "Background";
}

class AdsSdk {
 public:
  using InitialisationCallback = std::function<void(InitialisationStatus status)>;
  template <class Handle>
  using LoadCallback = std::function<void(Handle ad, std::optional<AdLoadError> error)>;
  using EventCallback = std::function<void()>;
  using LoadErrorCallback = std::function<void(AdLoadError error)>;
  using AdErrorCallback = std::function<void(std::optional<AdError> error)>;
  using PaidCallback = std::function<void(PaidValue value)>;
  using AppStateCallback = std::function<void(AppState state)>;
  using AppStateSubscription = std::uint64_t;

  virtual ~AdsSdk() = default;

  // Starts the SDK. Every call is answered, also when the SDK was started before.
  virtual void Start(InitialisationCallback onComplete) = 0;

  // Banners. A banner shows itself once it has loaded; events subscribed on a banner go with it when it is
  // destroyed.
  virtual AdSize AnchoredAdaptiveSize(int width) const = 0;  // for the current orientation
  virtual BannerHandle CreateBanner(std::string_view adUnitId, AdSize size, AdScreenPosition position) = 0;
  virtual void LoadBanner(BannerHandle banner, AdRequest request) = 0;
  virtual void DestroyBanner(BannerHandle banner) = 0;
  virtual std::optional<ResponseInfo> BannerResponseInfo(BannerHandle banner) const = 0;
  virtual void SubscribeBannerLoaded(BannerHandle banner, EventCallback onLoaded) = 0;
  virtual void SubscribeBannerLoadFailed(BannerHandle banner, LoadErrorCallback onFailed) = 0;

  // Interstitials. The callback receives the ad, or none and an error (or, rarely, neither).
  virtual void LoadInterstitial(std::string_view adUnitId, AdRequest request,
                                LoadCallback<InterstitialHandle> onLoaded) = 0;
  virtual bool CanShowInterstitial(InterstitialHandle ad) const = 0;
  virtual void ShowInterstitial(InterstitialHandle ad) = 0;

  // App-open ads.
  virtual void LoadAppOpenAd(std::string_view adUnitId, AdRequest request,
                             LoadCallback<AppOpenAdHandle> onLoaded) = 0;
  virtual bool CanShowAppOpenAd(AppOpenAdHandle ad) const = 0;
  virtual void ShowAppOpenAd(AppOpenAdHandle ad) = 0;
  virtual void DestroyAppOpenAd(AppOpenAdHandle ad) = 0;
  virtual std::optional<ResponseInfo> AppOpenAdResponseInfo(AppOpenAdHandle ad) const = 0;
  virtual void SubscribeAppOpenAdPaid(AppOpenAdHandle ad, PaidCallback onPaid) = 0;
  virtual void SubscribeAppOpenAdImpression(AppOpenAdHandle ad, EventCallback onImpression) = 0;
  virtual void SubscribeAppOpenAdClicked(AppOpenAdHandle ad, EventCallback onClicked) = 0;
  virtual void SubscribeAppOpenAdOpened(AppOpenAdHandle ad, EventCallback onOpened) = 0;
  virtual void SubscribeAppOpenAdClosed(AppOpenAdHandle ad, EventCallback onClosed) = 0;
  virtual void SubscribeAppOpenAdShowFailed(AppOpenAdHandle ad, AdErrorCallback onFailed) = 0;

  // Native overlay ads, laid out by the SDK from a template over the app's screen at a pixel position.
  virtual void LoadNativeOverlayAd(std::string_view adUnitId, AdRequest request, NativeOverlayOptions options,
                                   LoadCallback<NativeOverlayHandle> onLoaded) = 0;
  virtual void RenderNativeOverlayAd(NativeOverlayHandle ad, OverlayTemplateStyle style, int x, int y) = 0;
  virtual void ShowNativeOverlayAd(NativeOverlayHandle ad) = 0;
  virtual void HideNativeOverlayAd(NativeOverlayHandle ad) = 0;
  virtual void DestroyNativeOverlayAd(NativeOverlayHandle ad) = 0;
  virtual std::optional<ResponseInfo> NativeOverlayAdResponseInfo(NativeOverlayHandle ad) const = 0;

  // The app-wide notification when the app goes to the background or comes back to the foreground.
  virtual AppStateSubscription SubscribeAppState(AppStateCallback onChanged) = 0;
  virtual void UnsubscribeAppState(AppStateSubscription subscription) = 0;
};

inline std::string ResponseInfo::ToString() const {
  return "response " + responseId + " from " + networkName + " in " + std::to_string(latencyMillis) + " ms";
}

inline std::string AdLoadError::ToString() const {
  std::string text = "load error " + std::to_string(code) + " (" + domain + "): " + message;
  if (responseInfo) text += "; " + responseInfo->ToString();
  return text;
}

inline std::string AdError::ToString() const {
  return "ad error " + std::to_string(code) + " (" + domain + "): " + message;
}

}  // namespace quillora
