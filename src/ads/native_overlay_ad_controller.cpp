#include "ads/native_overlay_ad_controller.h"

#include <utility>

#include "platform/engine_context.h"
#include "platform/log.h"
#include "platform/scene_object.h"

namespace Tarvelin {

using quillora::AdLoadError;
using quillora::NativeOverlayHandle;

static_assert(std::atomic<NativeOverlayHandle>::is_always_lock_free);

void NativeOverlayAdController::LoadStoredValues(const StoredValues& values) {
  _nativeOverlayAdStyle = values._nativeOverlayAdStyle;
}

void NativeOverlayAdController::LoadAd() {
  if (!_nativeOverlayAdStyle) {
    quillora::LogError("Native overlay ad cannot be loaded: no style asset is assigned to the controller.",
                       &sceneObject());
    return;
  }
  DestroyAd();
  quillora::LogInfo("Loading native overlay ad.");
  quillora::AdRequest adRequest;
  quillora::AdsSdk& sdk = engine().ads();
  sdk.LoadNativeOverlayAd(
      _adUnitId, std::move(adRequest), _nativeOverlayAdStyle->NativeAdOptions,
      callbacks_.Bind(
          [this](NativeOverlayHandle ad, std::optional<AdLoadError> error) {
            OnOverlayAdLoaded(ad, std::move(error));
          },
          // An ad that loads after the controller is gone belongs to nobody: it is destroyed unseen.
          [&sdk](NativeOverlayHandle ad, const std::optional<AdLoadError>&) {
            sdk.DestroyNativeOverlayAd(ad);
          }));
}

void NativeOverlayAdController::RenderAd() {
  const NativeOverlayHandle ad = _nativeOverlayAd.load();
  if (!ad) return;
  if (!_nativeOverlayAdStyle) {
    quillora::LogError("Native overlay ad cannot be rendered: no style asset is assigned to the controller.");
    return;
  }
  quillora::LogInfo("Rendering Native Overlay ad.");
  quillora::OverlayTemplateStyle style = _nativeOverlayAdStyle->CreateNativeAdTemplateStyle();
  engine().ads().RenderNativeOverlayAd(ad, std::move(style), _nativeOverlayAdStyle->AdPosition.x,
                                       _nativeOverlayAdStyle->AdPosition.y);
  ShowAd();
}

void NativeOverlayAdController::ShowAd() {
  const NativeOverlayHandle ad = _nativeOverlayAd.load();
  if (!ad) return;
  quillora::LogInfo("Showing Native Overlay ad.");
  engine().ads().ShowNativeOverlayAd(ad);
}

void NativeOverlayAdController::HideAd() {
  const NativeOverlayHandle ad = _nativeOverlayAd.load();
  if (!ad) return;
  quillora::LogInfo("Hiding Native Overlay ad.");
  engine().ads().HideNativeOverlayAd(ad);
}

void NativeOverlayAdController::DestroyAd() {
  // Forgotten in one step before the SDK destroys it, so two callers never destroy the same ad; a render
  // on the SDK's thread that read it just before is ignored by the SDK.
  const NativeOverlayHandle ad = _nativeOverlayAd.exchange(NativeOverlayHandle{});
  if (!ad) return;
  quillora::LogInfo("Destroying native overlay ad.");
  engine().ads().DestroyNativeOverlayAd(ad);
}

void NativeOverlayAdController::OnDestroy() {
  // No completion may hold a new ad once the held one is destroyed: later ones are destroyed unseen.
  callbacks_.Close();
  DestroyAd();
}

void NativeOverlayAdController::OnOverlayAdLoaded(NativeOverlayHandle ad, std::optional<AdLoadError> error) {
  if (error) {
    quillora::LogError("Native Overlay ad failed to load an ad  with error: " + error->ToString());
    return;
  }
  if (!ad) {
    quillora::LogError("Unexpected error: Native Overlay ad load event  fired with null ad and null error.");
    return;
  }
  quillora::LogInfo("Native Overlay ad loaded with response : " +
                    quillora::ToString(engine().ads().NativeOverlayAdResponseInfo(ad)));
  _nativeOverlayAd.store(ad);
  RenderAd();
}

}  // namespace Tarvelin
