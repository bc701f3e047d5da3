/*
 * Runs a consent pass as a chain of callbacks: update the consent information, show the form if
 * needed, start the ads SDK if allowed, then set ReadytoShowAds and refresh the privacy-options
 * control. Each step is started by the completion of the one before, and an error in either of the
 * first two is logged and ends the pass. ShowForm starts the chain again from the top.
 */
#include "ads/consent_controller.h"

#include <string>
#include <utility>

#include "platform/engine_context.h"
#include "platform/log.h"
#include "platform/main_thread_dispatcher.h"

using quillora::ConsentRequestParameters;
using quillora::OptionalConsentError;

void ConsentController::OnStart() {
  ShowForm();
}

void ConsentController::ShowForm() {
  // Hidden at the start of each pass; it comes back only when UpdatePrivacyObject finds the
  // options required.
  if (IsAlive(_privacyObject)) _privacyObject->SetObjectActive(false);
  ConsentRequestParameters request;
  engine().consent().UpdateConsentInformation(std::move(request),
                                              callbacks_.Bind([this](OptionalConsentError consentError) {
                                                OnConsentInfoUpdated(std::move(consentError));
                                              }));
}

void ConsentController::ShowPrivacyOptionsForm() {
  quillora::LogInfo("Showing privacy options form.");
  engine().consent().OpenPrivacyOptionsForm(callbacks_.Bind(
      [this](OptionalConsentError showError) { OnPrivacyOptionsFormDismissed(std::move(showError)); }));
}

void ConsentController::OnConsentInfoUpdated(OptionalConsentError consentError) {
  if (consentError) {
    quillora::LogError(consentError->ToString());
    return;
  }
  engine().consent().ShowConsentFormIfNeeded(
      callbacks_.Bind([this](OptionalConsentError formError) { OnFormDismissed(std::move(formError)); }));
}

void ConsentController::OnFormDismissed(OptionalConsentError formError) {
  if (formError) {
    quillora::LogError(formError->ToString());
    return;
  }
  // A form that ends without an error is not yet a permission. If ads may not be requested, the
  // pass stops here and ReadytoShowAds keeps its value.
  if (engine().consent().AdsMayBeRequested()) {
    engine().ads().Start(callbacks_.Bind(
        [this](quillora::InitialisationStatus status) { OnAdsInitialized(std::move(status)); }));
  }
}

void ConsentController::OnAdsInitialized(quillora::InitialisationStatus /*status*/) {
  // The release order lets a thread that reads true with acquire order also see what this thread
  // wrote before the store.
  ReadytoShowAds.store(true, std::memory_order_release);
  quillora::LogInfo("Concent gathered MIROL");
  UpdatePrivacyObjectOnMainThread();
}

void ConsentController::UpdatePrivacyObjectOnMainThread() {
  engine().mainThread().Post(quillora::Ref<ConsentController>(this), [this] { UpdatePrivacyObject(); });
}

void ConsentController::UpdatePrivacyObject() {
  // Tested when the posted job runs, because the control may have gone since it was posted.
  if (!IsAlive(_privacyObject)) return;
  const bool required =
      engine().consent().PrivacyOptionsStatus() == quillora::PrivacyOptionsRequirementStatus::Required;
  _privacyObject->SetObjectActive(required);
}

void ConsentController::OnPrivacyOptionsFormDismissed(OptionalConsentError showError) {
  if (showError) {
    quillora::LogError("Error showing privacy options form with error: " + showError->message);
  }
  // Reached after an error too, so the control follows the current status either way.
  UpdatePrivacyObjectOnMainThread();
}

const quillora::FieldTable& ConsentController::publicFields() const {
  static const quillora::FieldTable table{
      quillora::PublicField<&ConsentController::ReadytoShowAds>("ReadytoShowAds"),
      quillora::PublicField<&ConsentController::_privacyObject>("_privacyObject"),
  };
  return table;
}
