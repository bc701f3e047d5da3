/*
 * Drives the simulated consent module through scripted updates and forms, then checks the answers,
 * the consent state, the counters and the log. The consent tests set a script, make a request and
 * settle the simulation before the next step, because answers arrive on the SDK thread. Callbacks
 * are flattened to text in one shared list, so a whole sequence can be compared in order. A table
 * covers a single pass per script; separate tests cover repeated passes and the privacy options
 * form.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/ads/simulated_ads.h"
#include "platform/consent.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

using Status = PrivacyOptionsRequirementStatus;

// One step's answer as "ok" or "error <code> <message>", with whether it came on the SDK thread.
struct Answers {
  // Guards texts and onSdkThread, which callbacks write while the test thread may be reading
  // texts.
  std::mutex mutex;
  std::vector<std::string> texts;
  // Can only go from true to false. It stays true when no callback comes at all, so it means
  // something only beside a check of texts.
  bool onSdkThread = true;
  // Must be set before the first callback, since Record's lambda uses it without a null check;
  // SetUp does so.
  const SdkThread* thread = nullptr;

  // The callback holds a pointer to this object and appends to the same list as the others, so
  // texts follows the order of the answers across steps.
  ConsentModule::Callback Record() {
    return [this](OptionalConsentError e) {
      std::lock_guard lock(mutex);
      if (!thread->OnThread()) onSdkThread = false;
      texts.push_back(e ? "error " + std::to_string(e->code) + " " + e->message : "ok");
    };
  }
  std::vector<std::string> Read() {
    std::lock_guard lock(mutex);
    return texts;
  }
};

class ConsentModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { answers.thread = ads.thread.get(); }

  // Update, then the form step, as a consent pass does.
  void Pass() {
    consent.UpdateConsentInformation({}, answers.Record());
    ads.Settle();
    consent.ShowConsentFormIfNeeded(answers.Record());
    ads.Settle();
  }

  // Declared before ads, so the capture exists while ads is built and until after it is destroyed.
  testing::LogCapture log;
  SimulatedAds ads;
  SimulatedConsentModule& consent = *ads.consent;
  Answers answers;
};

// One row holds a script and what a single pass must leave behind. answers has two entries, the
// update's and then the form step's.
struct PassCase {
  const char* name;
  SimulatedConsentModule::Script script;
  std::vector<std::string> answers;
  bool adsMayBeRequested;
  Status status;
  int formsShown;
  std::vector<std::string> lines;
};

// GoogleTest finds this by argument type and prints the row's name in failure messages.
void PrintTo(const PassCase& c, std::ostream* os) {
  *os << c.name;
}

SimulatedConsentModule::Script With(bool formRequired, bool userConsents, Status privacy) {
  SimulatedConsentModule::Script s;
  s.formRequired = formRequired;
  s.userConsents = userConsents;
  s.privacyOptions = privacy;
  return s;
}

// Starts from a user who would consent, so a row that ends without ads owes that to the error and
// not to a refusal. An empty optional lets its step succeed.
SimulatedConsentModule::Script Failing(OptionalConsentError update, OptionalConsentError form) {
  SimulatedConsentModule::Script s = With(true, true, Status::Required);
  s.updateError = std::move(update);
  s.formError = std::move(form);
  return s;
}

class ConsentPasses : public ConsentModuleTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(ConsentPasses, AnswerAsScripted) {
  const PassCase& c = GetParam();
  EXPECT_FALSE(consent.AdsMayBeRequested()) << "nothing is known before the first update";
  EXPECT_EQ(consent.PrivacyOptionsStatus(), Status::Unknown);
  consent.SetScript(c.script);
  Pass();
  EXPECT_EQ(answers.Read(), c.answers);
  EXPECT_TRUE(answers.onSdkThread);
  EXPECT_EQ(consent.AdsMayBeRequested(), c.adsMayBeRequested);
  EXPECT_EQ(consent.PrivacyOptionsStatus(), c.status);
  EXPECT_EQ(consent.formsShown(), c.formsShown);
  EXPECT_EQ(log.texts(), c.lines);
}

// In update_fails the script says Required, yet the status stays Unknown and the form step answers
// its own error 1. In form_fails the update has succeeded, so the status is Required, but no form
// is counted and ads stay barred.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ConsentPasses,
    ::testing::Values(PassCase{"no_form_needed",
                               With(false, false, Status::NotRequired),
                               {"ok", "ok"},
                               true,
                               Status::NotRequired,
                               0,
                               {}},
                      PassCase{"user_consents",
                               With(true, true, Status::Required),
                               {"ok", "ok"},
                               true,
                               Status::Required,
                               1,
                               {"[info] Consent module: consent form shown; the user gives consent."}},
                      PassCase{"user_refuses",
                               With(true, false, Status::Required),
                               {"ok", "ok"},
                               false,
                               Status::Required,
                               1,
                               {"[info] Consent module: consent form shown; the user refuses consent."}},
                      PassCase{"update_fails",
                               Failing(ConsentError{4, "No network."}, std::nullopt),
                               {"error 4 No network.",
                                "error 1 The consent information must be updated before the consent form."},
                               false,
                               Status::Unknown,
                               0,
                               {}},
                      PassCase{"form_fails",
                               Failing(std::nullopt, ConsentError{5, "Form unavailable."}),
                               {"ok", "error 5 Form unavailable."},
                               false,
                               Status::Required,
                               0,
                               {}}),
    testing::CaseName());

// The second pass still makes both requests, so those counters reach 2, while the form count stays
// at 1 because the first pass already got an answer.
TEST_F(ConsentModuleTest, TheFormIsShownOnlyUntilTheUserHasAnswered) {
  consent.SetScript(With(true, true, Status::Required));
  Pass();
  Pass();
  EXPECT_EQ(consent.formsShown(), 1);
  EXPECT_EQ(consent.updateRequests(), 2);
  EXPECT_EQ(consent.formRequests(), 2);
  EXPECT_EQ(consent.lastParameters(), ConsentRequestParameters{});
}

TEST_F(ConsentModuleTest, ThePrivacyOptionsFormOpensOnlyWhenRequiredAndMayChangeTheAnswer) {
  consent.SetScript(With(false, true, Status::NotRequired));
  Pass();
  consent.OpenPrivacyOptionsForm(answers.Record());
  ads.Settle();
  consent.SetScript(With(false, false, Status::Required));
  Pass();
  consent.OpenPrivacyOptionsForm(answers.Record());
  ads.Settle();
  // This script's user would consent, but its form fails. Ads must still be barred afterwards,
  // which shows that a failed form leaves the earlier refusal in place.
  SimulatedConsentModule::Script failing = With(false, true, Status::Required);
  failing.privacyFormError = ConsentError{6, "Form gone."};
  consent.SetScript(failing);
  consent.OpenPrivacyOptionsForm(answers.Record());
  ads.Settle();
  // Each pass gives two answers and each privacy form request one: 2 + 1 + 2 + 1 + 1 makes seven.
  EXPECT_EQ(answers.Read(), (std::vector<std::string>{
                                "ok", "ok", "error 2 The privacy options form is not required for this user.",
                                "ok", "ok", "ok", "error 6 Form gone."}));
  EXPECT_FALSE(consent.AdsMayBeRequested()) << "the user withdrew consent on the privacy options form";
  // Counts requests and not forms shown: the one turned down with error 2 and the one failing with
  // error 6 are included, though only one form reached the log.
  EXPECT_EQ(consent.privacyFormRequests(), 3);
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{
                "[info] Consent module: privacy options form shown; the user refuses consent."}));
}

// Neither the code 3 nor the message may appear in the text form.
TEST(ConsentError, TextFormIsTheNameOfTheTypeOnly) {
  EXPECT_EQ((ConsentError{3, "Secret details"}).ToString(), "ConsentError");
}

}  // namespace
}  // namespace quillora
