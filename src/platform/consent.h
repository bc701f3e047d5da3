#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillora {

// The consent module of the mobile ads SDK. Like the SDK, it calls its callbacks on the SDK's own thread,
// never inside the call that asked; its queries may be made from any thread.

// What a consent-information update asks for. Nothing set means the module's defaults.
struct ConsentRequestParameters {
  bool underAgeOfConsent = false;
  std::vector<std::string> testDeviceIds;

  friend bool operator==(const ConsentRequestParameters&, const ConsentRequestParameters&) = default;
};

// An error of the consent module. Its text form is the name of its type only, as the module gives it;
// the code and message are read from the fields.
struct ConsentError {
  int code = 0;
  std::string message;

  std::string ToString() const { return "ConsentError"; }
  friend bool operator==(const ConsentError&, const ConsentError&) = default;
};

using OptionalConsentError = std::optional<ConsentError>;

enum class PrivacyOptionsRequirementStatus : std::int32_t { Unknown = 0, NotRequired = 1, Required = 2 };

class ConsentModule {
 public:
  // Called once the step is over: with an error when it failed, with none when it succeeded (for the
  // form step also when no form was needed).
  using Callback = std::function<void(OptionalConsentError error)>;

  virtual ~ConsentModule() = default;

  // Brings the user's consent information up to date.
  virtual void UpdateConsentInformation(ConsentRequestParameters parameters, Callback onUpdated) = 0;
  // Loads the consent form and shows it when the updated information says the user must be asked.
  virtual void ShowConsentFormIfNeeded(Callback onDismissed) = 0;
  // Whether ads may be requested with the consent gathered so far.
  virtual bool AdsMayBeRequested() const = 0;
  virtual PrivacyOptionsRequirementStatus PrivacyOptionsStatus() const = 0;
  // The form on which the user reviews or changes the consent given.
  virtual void OpenPrivacyOptionsForm(Callback onDismissed) = 0;
};

}  // namespace quillora
