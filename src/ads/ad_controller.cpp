/*
 * Creates, loads and destroys a top banner, and loads and shows an interstitial, through the ads
 * SDK. A banner load creates the view, stores its handle and then starts the request; while a
 * handle is held, both banner loads return at once, so DestroyBannerAd must come before a fresh
 * one. Only the large variant subscribes to load events, which drive BannerFailedToLoad. An
 * interstitial takes two calls: the load's completion stores the handle that a later
 * ShowInterstitialAd reads.
 */
#include "ads/ad_controller.h"

#include <utility>

#include "platform/engine_context.h"
#include "platform/log.h"

using quillora::AdRequest;
using quillora::AdSize;
using quillora::BannerHandle;
using quillora::InterstitialHandle;

// Both handles cross threads, so a handle type too large for a lock-free atomic stops the build
// here.
static_assert(std::atomic<BannerHandle>::is_always_lock_free);
static_assert(std::atomic<InterstitialHandle>::is_always_lock_free);

void AdController::CreateBanner() {
  if (_bannerView.load()) DestroyBannerAd();
  quillora::AdsSdk& sdk = engine().ads();
  const AdSize adaptiveSize = sdk.AnchoredAdaptiveSize(AdSize::kFullWidth);
  _bannerView.store(sdk.CreateBanner(AdaptiveBannerID, adaptiveSize, quillora::AdScreenPosition::Top));
}

void AdController::CreateAdaptiveBannerView() {
  CreateBanner();
}

void AdController::CreateLargeBannerView() {
  CreateBanner();
  // This must follow CreateBanner, whose stored handle it reads, and precede LoadBanner, so that
  // the load's outcome finds its handlers in place.
  ListenToAdEvents();
}

void AdController::LoadLargeBannerAd() {
  // Any held banner counts, whichever variant made it: after LoadAdaptiveBannerAd, this call does
  // nothing.
  if (_bannerView.load()) return;
  CreateLargeBannerView();
  AdRequest adRequest;
  engine().ads().LoadBanner(_bannerView.load(), std::move(adRequest));
}

void AdController::LoadAdaptiveBannerAd() {
  if (_bannerView.load()) return;
  CreateAdaptiveBannerView();
  AdRequest adRequest;
  engine().ads().LoadBanner(_bannerView.load(), std::move(adRequest));
  quillora::LogInfo("Loading Adaptive Banner Ad");
}

void AdController::DestroyBannerAd() {
  // Forgotten before it is destroyed, so a handler on the SDK's thread never reads a banner being torn
  // down; the SDK ignores a destroyed one anyway.
  const BannerHandle banner = _bannerView.exchange(BannerHandle{});
  if (!banner) return;
  engine().ads().DestroyBanner(banner);
  quillora::LogInfo("Destroying Banner Ad");
}

void AdController::LoadInterstitialAd() {
  AdRequest adRequest;
  quillora::LogInfo("Loading Interstitial Ad");
  engine().ads().LoadInterstitial(
      InterstitialID, std::move(adRequest),
      callbacks_.Bind([this](InterstitialHandle ad, std::optional<quillora::AdLoadError> error) {
        OnInterstitialLoaded(ad, std::move(error));
      }));
}

void AdController::ShowInterstitialAd() {
  const InterstitialHandle ad = interstitialAd.load();
  quillora::AdsSdk& sdk = engine().ads();
  // The handle is empty until a load has succeeded, and then the call ends without a log line.
  if (ad && sdk.CanShowInterstitial(ad)) {
    sdk.ShowInterstitial(ad);
    quillora::LogInfo("Showing Interstitial Ad");
  }
}

void AdController::ListenToAdEvents() {
  quillora::AdsSdk& sdk = engine().ads();
  const BannerHandle banner = _bannerView.load();
  sdk.SubscribeBannerLoaded(banner, callbacks_.Bind([this] { OnBannerLoaded(); }));
  sdk.SubscribeBannerLoadFailed(
      banner, callbacks_.Bind([this](quillora::AdLoadError error) { OnBannerLoadFailed(std::move(error)); }));
}

void AdController::OnBannerLoaded() {
  // With no banner held, the event is a late one of a banner destroyed meanwhile: it says nothing about
  // the banners the screens can still see.
  const BannerHandle banner = _bannerView.load();
  if (!banner) return;
  quillora::LogInfo("Banner view loaded an ad with response : " +
                    quillora::ToString(engine().ads().BannerResponseInfo(banner)));
  BannerFailedToLoad.store(false);
}

void AdController::OnBannerLoadFailed(quillora::AdLoadError /*error*/) {
  // DestroyBannerAd does not reset this; OnBannerLoaded does.
  BannerFailedToLoad.store(true);
  quillora::LogError("Banner view failed to load ");
}

void AdController::OnInterstitialLoaded(InterstitialHandle ad, std::optional<quillora::AdLoadError> error) {
  // A failed load leaves an earlier interstitial held, so it can still be offered to the SDK.
  if (ad && !error) interstitialAd.store(ad);
}

const quillora::FieldTable& AdController::publicFields() const {
  static const quillora::FieldTable table{
      quillora::PublicField<&AdController::BannerFailedToLoad>("BannerFailedToLoad"),
  };
  return table;
}
