// What the engine uses when no ads SDK or consent module was injected: every request is answered with a
// clear error, later and never inside the call, through the main-thread dispatcher (there is no SDK
// thread). Ads are never made, so every handle stays none; a banner is kept only so that its load can fail
// through its own events.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/engine.h"
#include "platform/ads_sdk.h"
#include "platform/consent.h"
#include "platform/main_thread_dispatcher.h"

namespace quillora {
namespace {

constexpr const char* kNoAdsSdk = "No ads SDK is available on this device.";
constexpr const char* kNoConsentModule = "No consent module is available on this device.";

// The one error behind every failed load here, banners included, so callers see the same code 0
// and domain "absent" whichever kind of ad they asked for.
AdLoadError NoAdsError() {
  return {0, "absent", kNoAdsSdk, std::nullopt};
}

class AbsentAdsSdk final : public AdsSdk {
 public:
  explicit AbsentAdsSdk(MainThreadDispatcher& dispatcher) : dispatcher_(dispatcher) {}

  // Start-up still completes, so code that waits for it goes on. The status lists one source,
  // "none", marked as not ready and carrying the reason. An empty callback is accepted and skipped
  // when the task runs.
  void Start(InitialisationCallback onComplete) override {
    dispatcher_.Post([onComplete = std::move(onComplete)] {
      InitialisationStatus status;
      status.sources.push_back({"none", false, kNoAdsSdk});
      if (onComplete) onComplete(std::move(status));
    });
  }

  AdSize AnchoredAdaptiveSize(int) const override { return {}; }

  BannerHandle CreateBanner(std::string_view, AdSize, AdScreenPosition) override {
    std::lock_guard lock(banners_->mutex);
    const BannerHandle banner{banners_->next++};
    // Indexing the map creates an empty handler list, and that entry is what makes the banner
    // live: loading, subscribing and destroying all look for it.
    banners_->failed[banner.id];
    return banner;
  }
  void LoadBanner(BannerHandle banner, AdRequest) override {
    {
      // The lock covers only the lookup and is released before posting, so the dispatcher's own
      // lock is never taken while this one is held. An unknown or destroyed banner gets no answer
      // at all.
      std::lock_guard lock(banners_->mutex);
      if (!banners_->failed.contains(banner.id)) return;
    }
    // The handlers are looked up when the answer is delivered: a banner destroyed meanwhile takes its
    // events with it, and its load reports nothing.
    dispatcher_.Post([banners = banners_, id = banner.id] {
      // The handlers are copied under the lock and called after it is released. The mutex is not
      // recursive, so a handler that destroys its banner or loads it again would otherwise block
      // itself, and one that subscribes would change the list being walked. A handler that loads
      // again queues a new task, which waits for the next drain instead of looping in this one.
      std::vector<LoadErrorCallback> failed;
      {
        std::lock_guard lock(banners->mutex);
        auto it = banners->failed.find(id);
        if (it == banners->failed.end()) return;
        failed = it->second;
      }
      for (const auto& f : failed) {
        if (f) f(NoAdsError());
      }
    });
  }
  void DestroyBanner(BannerHandle banner) override {
    std::lock_guard lock(banners_->mutex);
    // Erasing the entry also cancels loads still queued: for banner 1, create, load, destroy and
    // then drain calls no handler, because the task no longer finds id 1.
    banners_->failed.erase(banner.id);
  }
  std::optional<ResponseInfo> BannerResponseInfo(BannerHandle) const override { return std::nullopt; }
  // No banner ever loads, so this handler is dropped instead of being stored.
  void SubscribeBannerLoaded(BannerHandle, EventCallback) override {}
  void SubscribeBannerLoadFailed(BannerHandle banner, LoadErrorCallback onFailed) override {
    std::lock_guard lock(banners_->mutex);
    // A handler added after LoadBanner but before the drain still hears of that failure. One for a
    // banner that is not live is dropped, so that it does not bring the entry back.
    if (auto it = banners_->failed.find(banner.id); it != banners_->failed.end()) {
      it->second.push_back(std::move(onFailed));
    }
  }

  void LoadInterstitial(std::string_view, AdRequest, LoadCallback<InterstitialHandle> onLoaded) override {
    Fail(std::move(onLoaded));
  }
  // False for any handle, since no load here succeeds; the show, destroy and subscribe calls for
  // full-screen and overlay ads therefore do nothing.
  bool CanShowInterstitial(InterstitialHandle) const override { return false; }
  void ShowInterstitial(InterstitialHandle) override {}

  void LoadAppOpenAd(std::string_view, AdRequest, LoadCallback<AppOpenAdHandle> onLoaded) override {
    Fail(std::move(onLoaded));
  }
  bool CanShowAppOpenAd(AppOpenAdHandle) const override { return false; }
  void ShowAppOpenAd(AppOpenAdHandle) override {}
  void DestroyAppOpenAd(AppOpenAdHandle) override {}
  std::optional<ResponseInfo> AppOpenAdResponseInfo(AppOpenAdHandle) const override { return std::nullopt; }
  void SubscribeAppOpenAdPaid(AppOpenAdHandle, PaidCallback) override {}
  void SubscribeAppOpenAdImpression(AppOpenAdHandle, EventCallback) override {}
  void SubscribeAppOpenAdClicked(AppOpenAdHandle, EventCallback) override {}
  void SubscribeAppOpenAdOpened(AppOpenAdHandle, EventCallback) override {}
  void SubscribeAppOpenAdClosed(AppOpenAdHandle, EventCallback) override {}
  void SubscribeAppOpenAdShowFailed(AppOpenAdHandle, AdErrorCallback) override {}

  void LoadNativeOverlayAd(std::string_view, AdRequest, NativeOverlayOptions,
                           LoadCallback<NativeOverlayHandle> onLoaded) override {
    Fail(std::move(onLoaded));
  }
  void RenderNativeOverlayAd(NativeOverlayHandle, OverlayTemplateStyle, int, int) override {}
  void ShowNativeOverlayAd(NativeOverlayHandle) override {}
  void HideNativeOverlayAd(NativeOverlayHandle) override {}
  void DestroyNativeOverlayAd(NativeOverlayHandle) override {}
  std::optional<ResponseInfo> NativeOverlayAdResponseInfo(NativeOverlayHandle) const override {
    return std::nullopt;
  }

  // Without an SDK nobody reports the app's state.
  AppStateSubscription SubscribeAppState(AppStateCallback) override {
    // The callback is dropped, but each caller still gets its own number, counted from 1, to hand
    // back later.
    std::lock_guard lock(mutex_);
    return nextSubscription_++;
  }
  void UnsubscribeAppState(AppStateSubscription) override {}

 private:
  // Answers a failed load with an empty handle and the common error. The callback moves into the
  // task, which does not refer to this object and so can run after the SDK is gone.
  template <class Handle>
  void Fail(LoadCallback<Handle> onLoaded) {
    dispatcher_.Post([onLoaded = std::move(onLoaded)] {
      if (onLoaded) onLoaded(Handle{}, NoAdsError());
    });
  }

  // The live banners and their load-failed handlers; shared with the answers queued in the dispatcher,
  // which may outlast the SDK.
  struct Banners {
    std::mutex mutex;
    std::map<std::uint64_t, std::vector<LoadErrorCallback>> failed;
    // Ids start at 1 and only count up, so a destroyed banner's id does not return and a queued
    // load cannot reach a newer banner by mistake.
    std::uint64_t next = 1;
  };

  // Held by reference: the dispatcher must outlive this object.
  MainThreadDispatcher& dispatcher_;
  std::mutex mutex_;
  std::shared_ptr<Banners> banners_ = std::make_shared<Banners>();
  AppStateSubscription nextSubscription_ = 1;
};

// Each request to update consent or open a form ends in the same error, while the status queries
// answer at once with fixed values.
class AbsentConsentModule final : public ConsentModule {
 public:
  explicit AbsentConsentModule(MainThreadDispatcher& dispatcher) : dispatcher_(dispatcher) {}

  void UpdateConsentInformation(ConsentRequestParameters, Callback onUpdated) override {
    Fail(std::move(onUpdated));
  }
  void ShowConsentFormIfNeeded(Callback onDismissed) override { Fail(std::move(onDismissed)); }
  // Stays false even after an update, because the update always fails and no consent is ever
  // obtained.
  bool AdsMayBeRequested() const override { return false; }
  PrivacyOptionsRequirementStatus PrivacyOptionsStatus() const override {
    return PrivacyOptionsRequirementStatus::Unknown;
  }
  void OpenPrivacyOptionsForm(Callback onDismissed) override { Fail(std::move(onDismissed)); }

 private:
  // Posted without an owner, so the answer is delivered even if the module is destroyed first; the
  // task carries only the callback.
  void Fail(Callback callback) {
    dispatcher_.Post([callback = std::move(callback)] {
      if (callback) callback(ConsentError{0, kNoConsentModule});
    });
  }

  MainThreadDispatcher& dispatcher_;
};

}  // namespace

std::shared_ptr<AdsSdk> MakeAbsentAdsSdk(MainThreadDispatcher& dispatcher) {
  return std::make_shared<AbsentAdsSdk>(dispatcher);
}

std::shared_ptr<ConsentModule> MakeAbsentConsentModule(MainThreadDispatcher& dispatcher) {
  return std::make_shared<AbsentConsentModule>(dispatcher);
}

}  // namespace quillora
