#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string_view>

#include "ads/ad_settings.h"
#include "platform/ads_callback_scope.h"
#include "platform/ads_sdk.h"
#include "platform/reflection.h"
#include "platform/script_component.h"
#include "shared/local_date_time.h"

// The app-open ad: loaded when the screens ask, kept for 4 hours, shown whenever the app comes back to
// the foreground while it is still valid, and loaded again as soon as a shown one is closed. The
// app-state notification, the load's completion and the ad's events arrive on the SDK's thread, so the
// held ad, the failure flag and the expiry are atomics written whole.
class AppOpenAdController : public quillora::ScriptComponent, public quillora::ReflectedComponent {
 public:
  std::atomic<bool> AppOpenFailedToLoad{false};

  void LoadAd();
  void ShowAd();
  void DestroyAd();
  void LogResponseInfo();

  // Every public field above, by name.
  const quillora::FieldTable& publicFields() const override;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void OnAppStateChanged(quillora::AppState state);
  void OnAppOpenAdLoaded(quillora::AppOpenAdHandle ad, std::optional<quillora::AdLoadError> error);
  void RegisterEventHandlers(quillora::AppOpenAdHandle ad);
  void OnAppOpenAdPaid(quillora::PaidValue adValue);
  void OnAppOpenAdImpression();
  void OnAppOpenAdClicked();
  void OnAppOpenAdOpened();
  void OnAppOpenAdClosed();
  void OnAppOpenAdShowFailed(std::optional<quillora::AdError> error);

  static constexpr std::string_view _adUnitId = quillora::ad_settings::kAppOpenUnitId;
  const std::chrono::milliseconds TIMEOUT{std::chrono::hours(4)};
  std::atomic<quillora::LocalDateTime> _expireTime{quillora::LocalDateTime::MinValue()};
  std::atomic<quillora::AppOpenAdHandle> _appOpenAd{};

  quillora::AdsSdk::AppStateSubscription appStateSubscription_ = 0;
  quillora::AdCallbackScope callbacks_{*this};  // last: closed first when the component goes
};
