/*
 * Plays the consent flow from a script: a request is counted at once, and its outcome is worked
 * out in a step that Later posts to the SDK thread. The update step moves status_ out of Unknown,
 * a form step moves it to Obtained, and AdsMayBeRequested reads the result, so neither form can
 * succeed before an update has. One mutex guards the script, the status and the counters, and it
 * is released before a callback runs or a line is logged.
 */
#include "desktop/ads/simulated_consent_module.h"

#include <string>
#include <utility>

#include "platform/log.h"

namespace quillora {

SimulatedConsentModule::SimulatedConsentModule(std::shared_ptr<SdkThread> thread)
    : SimulatedConsentModule(std::move(thread), Script()) {}

SimulatedConsentModule::SimulatedConsentModule(std::shared_ptr<SdkThread> thread, Script script)
    : thread_(thread ? std::move(thread) : std::make_shared<SdkThread>()), script_(std::move(script)) {}

SimulatedConsentModule::~SimulatedConsentModule() {
  // Posted steps hold a bare `this`, so they have to go before the members do; the thread itself
  // may be shared and run on.
  thread_->Withdraw(this);
}

void SimulatedConsentModule::SetScript(Script script) {
  std::lock_guard lock(mutex_);
  script_ = std::move(script);
}

int SimulatedConsentModule::updateRequests() const {
  std::lock_guard lock(mutex_);
  return updateRequests_;
}

int SimulatedConsentModule::formRequests() const {
  std::lock_guard lock(mutex_);
  return formRequests_;
}

int SimulatedConsentModule::formsShown() const {
  std::lock_guard lock(mutex_);
  return formsShown_;
}

int SimulatedConsentModule::privacyFormRequests() const {
  std::lock_guard lock(mutex_);
  return privacyFormRequests_;
}

std::optional<ConsentRequestParameters> SimulatedConsentModule::lastParameters() const {
  std::lock_guard lock(mutex_);
  return lastParameters_;
}

// Runs `step` on the SDK thread after the script's delay and answers with what it returns.
void SimulatedConsentModule::Later(Callback callback, std::function<OptionalConsentError()> step) {
  // The delay is read when the request is made, but the step reads the script when it runs, so a
  // SetScript in between changes the answer and not its timing.
  std::chrono::milliseconds delay;
  {
    std::lock_guard lock(mutex_);
    delay = script_.answerDelay;
  }
  thread_->Post(this, delay, [callback = std::move(callback), step = std::move(step)] {
    // The step has let go of the mutex by the time it returns, so the callback can call the module
    // again, for example to ask for the form after an update.
    OptionalConsentError error = step();
    if (callback) callback(std::move(error));
  });
}

void SimulatedConsentModule::UpdateConsentInformation(ConsentRequestParameters parameters,
                                                      Callback onUpdated) {
  {
    std::lock_guard lock(mutex_);
    ++updateRequests_;
    lastParameters_ = std::move(parameters);
  }
  Later(std::move(onUpdated), [this]() -> OptionalConsentError {
    std::lock_guard lock(mutex_);
    if (script_.updateError) return script_.updateError;
    privacy_ = script_.privacyOptions;
    // An answer already given outlives later updates: after a refusal the status stays Obtained
    // with consentGiven_ false, so the consent form does not come up again.
    if (status_ != Status::Obtained) status_ = script_.formRequired ? Status::Required : Status::NotRequired;
    return std::nullopt;
  });
}

void SimulatedConsentModule::ShowConsentFormIfNeeded(Callback onDismissed) {
  {
    std::lock_guard lock(mutex_);
    ++formRequests_;
  }
  Later(std::move(onDismissed), [this]() -> OptionalConsentError {
    bool shown = false;
    bool consents = false;
    bool log = false;
    {
      std::lock_guard lock(mutex_);
      // Checked before the scripted error, so a form asked for too early reports kNotUpdated even
      // when formError is set.
      if (status_ == Status::Unknown) {
        return ConsentError{kNotUpdated, "The consent information must be updated before the consent form."};
      }
      if (script_.formError) return script_.formError;
      // With NotRequired or Obtained the request succeeds without a form: formRequests_ has gone
      // up, formsShown_ has not.
      if (status_ == Status::Required) {
        shown = true;
        consents = script_.userConsents;
        log = script_.log;
        ++formsShown_;
        consentGiven_ = consents;
        status_ = Status::Obtained;
      }
    }
    if (shown && log) {
      LogInfo(std::string("Consent module: consent form shown; the user ") +
              (consents ? "gives consent." : "refuses consent."));
    }
    return std::nullopt;
  });
}

bool SimulatedConsentModule::AdsMayBeRequested() const {
  std::lock_guard lock(mutex_);
  switch (status_) {
    case Status::Obtained:
      return consentGiven_;
    case Status::NotRequired:
      return true;
    case Status::Unknown:
    case Status::Required:
      return false;
  }
  return false;
}

PrivacyOptionsRequirementStatus SimulatedConsentModule::PrivacyOptionsStatus() const {
  std::lock_guard lock(mutex_);
  return privacy_;
}

void SimulatedConsentModule::OpenPrivacyOptionsForm(Callback onDismissed) {
  {
    std::lock_guard lock(mutex_);
    ++privacyFormRequests_;
  }
  Later(std::move(onDismissed), [this]() -> OptionalConsentError {
    bool consents = false;
    bool log = false;
    {
      std::lock_guard lock(mutex_);
      if (script_.privacyFormError) return script_.privacyFormError;
      // privacy_ comes from the last successful update, so a new script's privacyOptions count
      // here only after another update.
      if (privacy_ != PrivacyOptionsRequirementStatus::Required) {
        return ConsentError{kPrivacyOptionsNotRequired,
                            "The privacy options form is not required for this user."};
      }
      consents = script_.userConsents;
      log = script_.log;
      consentGiven_ = consents;
      // This answer also stands in for the consent form: a status of Required becomes Obtained,
      // and ShowConsentFormIfNeeded then shows nothing.
      status_ = Status::Obtained;
    }
    if (log) {
      LogInfo(std::string("Consent module: privacy options form shown; the user ") +
              (consents ? "gives consent." : "refuses consent."));
    }
    return std::nullopt;
  });
}

}  // namespace quillora
