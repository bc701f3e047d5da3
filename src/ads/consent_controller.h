#pragma once

#include <atomic>

#include "platform/ads_callback_scope.h"
#include "platform/ads_sdk.h"
#include "platform/consent.h"
#include "platform/engine_object.h"
#include "platform/reflection.h"
#include "platform/scene_object.h"
#include "platform/script_component.h"

// Gathers the user's advertising consent before its first frame and starts the ads SDK only when the
// consent module says ads may be requested. The consent and SDK callbacks run on the SDK's thread; the
// privacy-options control is shown and hidden on the main thread only.
class ConsentController : public quillora::ScriptComponent, public quillora::ReflectedComponent {
 public:
  // Set once the SDK has started; read (and written) by the screens' scripts on the main thread.
  std::atomic<bool> ReadytoShowAds{false};
  // The screen's privacy-options control; only shown and hidden here.
  quillora::Ref<quillora::SceneObject> _privacyObject;

  // Runs a consent pass, as before the first frame.
  void ShowForm();
  void ShowPrivacyOptionsForm();

  // Every public field above, by name.
  const quillora::FieldTable& publicFields() const override;

 protected:
  void OnStart() override;

 private:
  void OnConsentInfoUpdated(quillora::OptionalConsentError consentError);
  void OnFormDismissed(quillora::OptionalConsentError formError);
  void OnAdsInitialized(quillora::InitialisationStatus status);
  void UpdatePrivacyObject();
  void OnPrivacyOptionsFormDismissed(quillora::OptionalConsentError showError);
  // From the SDK's thread: UpdatePrivacyObject runs on the main thread, in the frame's dispatch.
  void UpdatePrivacyObjectOnMainThread();

  quillora::AdCallbackScope callbacks_{*this};  // last: closed first when the component goes
};
