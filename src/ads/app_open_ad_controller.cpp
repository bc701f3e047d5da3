/*
 * Loads an app open ad, holds its handle with an expiry time, and shows it when the app returns to
 * the foreground. LoadAd drops the held ad and sends a request; the completion stores the new
 * handle, sets the expiry and subscribes to the ad's events. Closing a shown ad calls LoadAd
 * again, so one first call keeps the cycle going until a load fails, after which LoadAd must be
 * called anew. Callbacks are bound through callbacks_, which OnDestroy closes.
 */
#include "ads/app_open_ad_controller.h"

#include <string>
#include <utility>

#include "platform/calendar.h"
#include "platform/engine_context.h"
#include "platform/log.h"

using quillora::AdError;
using quillora::AdLoadError;
using quillora::AppOpenAdHandle;

// The handle is read and exchanged from more than one thread; the build stops if its atomic would
// need a lock.
static_assert(std::atomic<AppOpenAdHandle>::is_always_lock_free);

void AppOpenAdController::OnCreate() {
  // Subscribed for the component's whole life, enabled or not: a disabled component still shows its ad
  // on the return to the foreground.
  appStateSubscription_ = engine().ads().SubscribeAppState(
      callbacks_.Bind([this](quillora::AppState state) { OnAppStateChanged(state); }));
}

void AppOpenAdController::OnDestroy() {
  engine().ads().UnsubscribeAppState(appStateSubscription_);
  // A notification already on its way, or an event of the held ad, must not reach the component from
  // here on.
  callbacks_.Close();
}

void AppOpenAdController::LoadAd() {
  // From here until the completion stores a new handle none is held, so a ShowAd in between only
  // logs that the ad is not ready.
  DestroyAd();
  quillora::LogInfo("Loading app open ad.");
  quillora::AdRequest adRequest;
  engine().ads().LoadAppOpenAd(_adUnitId, std::move(adRequest),
                               callbacks_.Bind([this](AppOpenAdHandle ad, std::optional<AdLoadError> error) {
                                 OnAppOpenAdLoaded(ad, std::move(error));
                               }));
}

void AppOpenAdController::ShowAd() {
  // One reading of the held ad serves the tests and the show: if another thread destroys it in between,
  // the SDK ignores the destroyed handle.
  const AppOpenAdHandle ad = _appOpenAd.load();
  quillora::AdsSdk& sdk = engine().ads();
  // An empty handle never reaches the SDK, since the tests stop at the first that fails. The time
  // test is strict: an ad loaded at 09:00:00 expires at 13:00:00 and is refused from that instant
  // on. Before the first load the expiry is MinValue, which no current time is below.
  if (ad && sdk.CanShowAppOpenAd(ad) && engine().calendar().Now() < _expireTime.load()) {
    quillora::LogInfo("Showing app open ad.");
    sdk.ShowAppOpenAd(ad);
  } else {
    quillora::LogError("App open ad is not ready yet.");
  }
}

void AppOpenAdController::DestroyAd() {
  // Taken and cleared in one step, so that LoadAd on the main thread and on the SDK's thread never both
  // destroy the same ad.
  const AppOpenAdHandle ad = _appOpenAd.exchange(AppOpenAdHandle{});
  if (!ad) return;
  quillora::LogInfo("Destroying app open ad.");
  engine().ads().DestroyAppOpenAd(ad);
}

void AppOpenAdController::LogResponseInfo() {
  const AppOpenAdHandle ad = _appOpenAd.load();
  if (!ad) return;
  quillora::LogInfo(quillora::ToString(engine().ads().AppOpenAdResponseInfo(ad)));
}

void AppOpenAdController::OnAppStateChanged(quillora::AppState state) {
  quillora::LogInfo("App State changed to : " + std::string(quillora::AppStateName(state)));
  if (state == quillora::AppState::Foreground) ShowAd();
}

void AppOpenAdController::OnAppOpenAdLoaded(AppOpenAdHandle ad, std::optional<AdLoadError> error) {
  if (error) {
    quillora::LogError("App open ad failed to load an ad with error : " + error->ToString());
    // A failed load returns before the handle and the expiry are written, and starts no retry; the
    // flag is what tells the screens.
    AppOpenFailedToLoad.store(true);
    return;
  }
  // No handle and no error also counts as a failed load, so the handle stored below is never
  // empty.
  if (!ad) {
    quillora::LogError("Unexpected error: App open ad load event fired with  null ad and null error.");
    AppOpenFailedToLoad.store(true);
    return;
  }
  quillora::LogInfo("App open ad loaded with response : " +
                    quillora::ToString(engine().ads().AppOpenAdResponseInfo(ad)));
  _appOpenAd.store(ad);
  AppOpenFailedToLoad.store(false);
  // The four hours run from the load's completion, not from the request: TIMEOUT.count() is
  // 14,400,000 milliseconds.
  _expireTime.store(engine().calendar().Now().AddMilliseconds(TIMEOUT.count()));
  // Subscriptions belong to one handle, so every newly loaded ad needs its own set.
  RegisterEventHandlers(ad);
}

void AppOpenAdController::RegisterEventHandlers(AppOpenAdHandle ad) {
  quillora::AdsSdk& sdk = engine().ads();
  sdk.SubscribeAppOpenAdPaid(ad,
                             callbacks_.Bind([this](quillora::PaidValue value) { OnAppOpenAdPaid(value); }));
  sdk.SubscribeAppOpenAdImpression(ad, callbacks_.Bind([this] { OnAppOpenAdImpression(); }));
  sdk.SubscribeAppOpenAdClicked(ad, callbacks_.Bind([this] { OnAppOpenAdClicked(); }));
  sdk.SubscribeAppOpenAdOpened(ad, callbacks_.Bind([this] { OnAppOpenAdOpened(); }));
  sdk.SubscribeAppOpenAdClosed(ad, callbacks_.Bind([this] { OnAppOpenAdClosed(); }));
  sdk.SubscribeAppOpenAdShowFailed(
      ad, callbacks_.Bind([this](std::optional<AdError> error) { OnAppOpenAdShowFailed(std::move(error)); }));
}

void AppOpenAdController::OnAppOpenAdPaid(quillora::PaidValue adValue) {
  // A missing currency code becomes an empty string: an amount of 5000 without one logs "App open
  // ad paid 5000 .".
  quillora::LogInfo("App open ad paid " + std::to_string(adValue.amountMicros) + " " +
                    adValue.currencyCode.value_or(std::string()) + ".");
}

void AppOpenAdController::OnAppOpenAdImpression() {
  quillora::LogInfo("App open ad recorded an impression.");
}

void AppOpenAdController::OnAppOpenAdClicked() {
  quillora::LogInfo("App open ad was clicked.");
}

void AppOpenAdController::OnAppOpenAdOpened() {
  quillora::LogInfo("App open ad full screen content opened.");
}

void AppOpenAdController::OnAppOpenAdClosed() {
  quillora::LogInfo("App open ad full screen content closed.");
  // The closed ad's handle is normally still held at this point; LoadAd destroys it before asking
  // for the next one.
  LoadAd();
}

void AppOpenAdController::OnAppOpenAdShowFailed(std::optional<AdError> error) {
  quillora::LogError("App open ad failed to open full screen content with error : " +
                     quillora::ToString(error));
}

const quillora::FieldTable& AppOpenAdController::publicFields() const {
  static const quillora::FieldTable table{
      quillora::PublicField<&AppOpenAdController::AppOpenFailedToLoad>("AppOpenFailedToLoad"),
  };
  return table;
}
