#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "ads/ad_settings.h"
#include "ads/native_overlay_ad_style.h"
#include "platform/ads_callback_scope.h"
#include "platform/ads_sdk.h"
#include "platform/script_component.h"

namespace Tarvelin {

// One native overlay ad, rendered from the style asset's template at the asset's position and shown as
// soon as it has loaded. The load's completion, and the render and show it leads to, run on the SDK's
// thread; the held ad is an atomic written whole.
class NativeOverlayAdController : public quillora::ScriptComponent {
 public:
  // The private settings as a screen stores them.
  struct StoredValues {
    std::shared_ptr<const NativeOverlayAdStyle> _nativeOverlayAdStyle;
  };
  void LoadStoredValues(const StoredValues& values);

  void LoadAd();
  void RenderAd();
  void ShowAd();
  void HideAd();
  void DestroyAd();

 protected:
  void OnDestroy() override;

 private:
  void OnOverlayAdLoaded(quillora::NativeOverlayHandle ad, std::optional<quillora::AdLoadError> error);

  // Required; set before the first load and not changed while one is under way.
  std::shared_ptr<const NativeOverlayAdStyle> _nativeOverlayAdStyle;
  std::string _adUnitId{quillora::ad_settings::kNativeOverlayUnitId};
  std::atomic<quillora::NativeOverlayHandle> _nativeOverlayAd{};

  quillora::AdCallbackScope callbacks_{*this};  // last: closed first when the component goes
};

}  // namespace Tarvelin
