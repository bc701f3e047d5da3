#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "ads/ad_settings.h"
#include "platform/ads_callback_scope.h"
#include "platform/ads_sdk.h"
#include "platform/reflection.h"
#include "platform/script_component.h"

// The top banner and the interstitials. It does nothing until the screens call it, and never looks at
// consent itself. The banner and interstitial handlers run on the SDK's thread.
class AdController : public quillora::ScriptComponent, public quillora::ReflectedComponent {
 public:
  // The outcome of the last completed load of a banner made by CreateLargeBannerView.
  std::atomic<bool> BannerFailedToLoad{false};

  void CreateAdaptiveBannerView();
  void CreateLargeBannerView();
  void LoadLargeBannerAd();
  void LoadAdaptiveBannerAd();
  void DestroyBannerAd();
  void LoadInterstitialAd();
  void ShowInterstitialAd();

  // Every public field above, by name.
  const quillora::FieldTable& publicFields() const override;

 private:
  // A new banner at the top of the screen, anchored and as wide as the screen, in place of the held one.
  void CreateBanner();
  void ListenToAdEvents();
  void OnBannerLoaded();
  void OnBannerLoadFailed(quillora::AdLoadError error);
  void OnInterstitialLoaded(quillora::InterstitialHandle ad, std::optional<quillora::AdLoadError> error);

  std::string AdaptiveBannerID{quillora::ad_settings::kAdaptiveBannerUnitId};
  std::string InterstitialID{quillora::ad_settings::kInterstitialUnitId};
  // Written on the main thread, read by the banner's handlers on the SDK's thread.
  std::atomic<quillora::BannerHandle> _bannerView{};
  // Written by the load's completion on the SDK's thread, read on the main thread.
  std::atomic<quillora::InterstitialHandle> interstitialAd{};

  quillora::AdCallbackScope callbacks_{*this};  // last: closed first when the component goes
};
