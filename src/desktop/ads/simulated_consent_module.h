#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include "desktop/ads/sdk_thread.h"
#include "platform/consent.h"

namespace quillora {

// The consent module on a desktop: the user's answers and the module's errors are scripted, and every
// answer comes on the SDK's thread after the script's delay. There is no window to draw a form in, so a
// form that would be shown writes one line saying what the user answered ("Consent module: ...").
//
// Consent information starts unknown (no ads, privacy options status 0). A successful update decides
// whether the consent form must be shown: only while the user has not answered it yet. The answer given
// on the consent form, or later on the privacy-options form, decides whether ads may be requested; when no
// form is needed they may.
class SimulatedConsentModule final : public ConsentModule {
 public:
  struct Script {
    bool formRequired = false;
    bool userConsents = true;
    PrivacyOptionsRequirementStatus privacyOptions = PrivacyOptionsRequirementStatus::NotRequired;
    OptionalConsentError updateError;
    OptionalConsentError formError;
    OptionalConsentError privacyFormError;
    std::chrono::milliseconds answerDelay{0};
    bool log = true;
  };

  // Errors of the module itself, beside the scripted ones.
  static constexpr int kNotUpdated = 1;
  static constexpr int kPrivacyOptionsNotRequired = 2;

  explicit SimulatedConsentModule(std::shared_ptr<SdkThread> thread);
  SimulatedConsentModule(std::shared_ptr<SdkThread> thread, Script script);
  // Withdraws its pending answers; no callback runs after it returns.
  ~SimulatedConsentModule() override;
  SimulatedConsentModule(const SimulatedConsentModule&) = delete;
  SimulatedConsentModule& operator=(const SimulatedConsentModule&) = delete;

  SdkThread& thread() const { return *thread_; }

  void SetScript(Script script);
  int updateRequests() const;
  int formRequests() const;
  int formsShown() const;
  int privacyFormRequests() const;
  std::optional<ConsentRequestParameters> lastParameters() const;

  // ConsentModule
  void UpdateConsentInformation(ConsentRequestParameters parameters, Callback onUpdated) override;
  void ShowConsentFormIfNeeded(Callback onDismissed) override;
  bool AdsMayBeRequested() const override;
  PrivacyOptionsRequirementStatus PrivacyOptionsStatus() const override;
  void OpenPrivacyOptionsForm(Callback onDismissed) override;

 private:
  enum class Status { Unknown, Required, NotRequired, Obtained };
  void Later(Callback callback, std::function<OptionalConsentError()> step);

  std::shared_ptr<SdkThread> thread_;
  mutable std::mutex mutex_;
  Script script_;
  Status status_ = Status::Unknown;
  bool consentGiven_ = false;
  PrivacyOptionsRequirementStatus privacy_ = PrivacyOptionsRequirementStatus::Unknown;
  int updateRequests_ = 0;
  int formRequests_ = 0;
  int formsShown_ = 0;
  int privacyFormRequests_ = 0;
  std::optional<ConsentRequestParameters> lastParameters_;
};

}  // namespace quillora
