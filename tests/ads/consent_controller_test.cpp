/*
 * Runs ConsentController through consent passes against a scripted consent module and checks what
 * it logs, whether ReadytoShowAds is set, whether the privacy-options control is shown and how
 * often the SDK is asked to start. A pass begins in the controller's first frame or when ShowForm
 * is called, and its answers arrive later, so results are read after Settle. WithAnswersHeld keeps
 * those answers back where the state in between matters. TakeLines also empties the captured log,
 * so a test calls it to drop the lines of an earlier pass.
 */
#include "ads/consent_controller.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ads_fixture.h"
#include "engine/scene/engine.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace quillora::testing {
namespace {

using Status = PrivacyOptionsRequirementStatus;

// Sets no error, so a script built here can only end by the consent outcome. Cases that need a
// failure add the error to the result.
SimulatedConsentModule::Script Consent(bool formRequired, bool userConsents, Status privacy) {
  SimulatedConsentModule::Script s;
  s.formRequired = formRequired;
  s.userConsents = userConsents;
  s.privacyOptions = privacy;
  return s;
}

// The privacy object is created even when the controller is not given it, so a test can prove that
// an unassigned control stays as it was.
class ConsentControllerTest : public AdsTest {
 protected:
  // The controller on an object of its own, with the privacy-options control beside it (shown, as a
  // screen might leave it).
  ConsentController& Add(bool withPrivacyObject = true) {
    privacyObject = &Object("Privacy");
    // The field is set inside the initialiser, before any frame runs, because the first frame
    // already begins a pass that hides the control.
    return Object("Consent").AddComponent<ConsentController>([&](ConsentController& c) {
      if (withPrivacyObject) c._privacyObject = privacyObject;
    });
  }

  SceneObject* privacyObject = nullptr;
};

// `lines` is the whole log expected from one pass. `privacyShown` is not read when
// `withPrivacyObject` is false; the test then expects the control to be still shown.
struct PassCase {
  const char* name;
  SimulatedConsentModule::Script script;
  bool withPrivacyObject;
  std::vector<std::string> lines;
  bool ready;
  bool privacyShown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const PassCase& c, std::ostream* os) {
  *os << c.name;
}

// Everything except the error would lead to a ready pass with the control shown, so the error
// alone accounts for the opposite result.
SimulatedConsentModule::Script UpdateFails() {
  auto s = Consent(true, true, Status::Required);
  s.updateError = ConsentError{3, "No network."};
  return s;
}

// The same favourable script as in UpdateFails, but the error comes from the form, the step after
// the update.
SimulatedConsentModule::Script FormFails() {
  auto s = Consent(true, true, Status::Required);
  s.formError = ConsentError{5, "Form unavailable."};
  return s;
}

class ConsentPass : public ConsentControllerTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(ConsentPass, BeforeTheFirstFrame) {
  const PassCase& c = GetParam();
  consent.SetScript(c.script);
  ConsentController& controller = Add(c.withPrivacyObject);
  // Without the hold, the answer could show the control again before the check below sees it
  // hidden.
  WithAnswersHeld([&] {
    engine.RunFrame();
    // The second operand turns this check off for the case without an assigned control, where the
    // object rightly stays active.
    EXPECT_FALSE(privacyObject->activeSelf() && c.withPrivacyObject) << "hidden as the pass begins";
  });
  Settle();
  EXPECT_EQ(TakeLines(), c.lines);
  EXPECT_EQ(controller.ReadytoShowAds.load(), c.ready);
  // The start of the SDK is tied to readiness: a pass that ends in an error or without permission
  // must not request it.
  EXPECT_EQ(network.startRequests(), c.ready ? 1 : 0);
  EXPECT_EQ(consent.updateRequests(), 1);
  EXPECT_EQ(consent.lastParameters(), ConsentRequestParameters{}) << "new parameters with nothing set";
  if (c.withPrivacyObject) {
    EXPECT_EQ(privacyObject->activeSelf(), c.privacyShown);
  } else {
    EXPECT_TRUE(privacyObject->activeSelf()) << "an unassigned control is never touched";
  }
}

// Compared letter for letter with the controller's log line, so the two must change together.
const std::vector<std::string> kGathered{"[info] Concent gathered MIROL"};

// With consent gathered, only Required shows the control; NotRequired and Unknown both leave it
// hidden. A refusal differs from a failure in the log: `ads_not_allowed` expects no line at all,
// while the two failing cases expect one error line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentPass,
    ::testing::Values(
        PassCase{"no_form_options_required", Consent(false, true, Status::Required), true, kGathered, true,
                 true},
        PassCase{"no_form_options_not_required", Consent(false, true, Status::NotRequired), true, kGathered,
                 true, false},
        PassCase{"no_form_options_unknown", Consent(false, true, Status::Unknown), true, kGathered, true,
                 false},
        PassCase{"form_accepted", Consent(true, true, Status::Required), true, kGathered, true, true},
        PassCase{"update_fails", UpdateFails(), true, {"[error] ConsentError"}, false, false},
        PassCase{"form_fails", FormFails(), true, {"[error] ConsentError"}, false, false},
        PassCase{"ads_not_allowed", Consent(true, false, Status::Required), true, {}, false, false},
        PassCase{"no_privacy_object", Consent(false, true, Status::Required), false, kGathered, true, true}),
    CaseName());

TEST_F(ConsentControllerTest, ThePrivacyControlChangesOnlyOnTheMainThread) {
  consent.SetScript(Consent(false, true, Status::Required));
  Add();
  // The pass begins in the first frame; held back, no answer can reach that frame's drain.
  WithAnswersHeld([&] { engine.RunFrame(); });
  // Settles the ads side alone. The fixture's own Settle would also let the queued work run, and
  // the state between answer and frame could not be seen.
  ads.Settle();
  // The SDK has answered, and the show is waiting in the dispatcher for the next frame.
  EXPECT_FALSE(privacyObject->activeSelf());
  // Shows that the control is still hidden because work is queued, not because the answer has yet
  // to come.
  EXPECT_GT(engine.mainThread().pending(), 0u);
  engine.RunFrame();
  EXPECT_TRUE(privacyObject->activeSelf());
}

TEST_F(ConsentControllerTest, ShowFormRunsAnotherWholePass) {
  consent.SetScript(Consent(false, true, Status::Required));
  ConsentController& controller = Add();
  Settle();
  ASSERT_TRUE(privacyObject->activeSelf());
  TakeLines();
  // The pass starts inside this call, with no frame needed, so the control is already hidden on
  // the next line while ReadytoShowAds keeps its earlier value.
  controller.ShowForm();
  EXPECT_FALSE(privacyObject->activeSelf()) << "hidden at once";
  EXPECT_TRUE(controller.ReadytoShowAds.load());
  Settle();
  EXPECT_EQ(TakeLines(), kGathered);
  // One start from the first pass and one from ShowForm: a pass does not skip the start because an
  // earlier one made it.
  EXPECT_EQ(network.startRequests(), 2);
  EXPECT_TRUE(controller.ReadytoShowAds.load());
  EXPECT_TRUE(privacyObject->activeSelf());
}

TEST_F(ConsentControllerTest, LaterFailedOrRefusedPassesLeaveReadytoShowAdsTrue) {
  ConsentController& controller = Add();
  Settle();
  ASSERT_TRUE(controller.ReadytoShowAds.load());
  consent.SetScript(UpdateFails());
  controller.ShowForm();
  Settle();
  EXPECT_TRUE(controller.ReadytoShowAds.load());
  consent.SetScript(Consent(false, true, Status::Required));
  controller.ReadytoShowAds = false;  // the screens may write it
  controller.ShowForm();
  controller.ShowForm();  // passes are not guarded: two at once initialise twice
  Settle();
  EXPECT_TRUE(controller.ReadytoShowAds.load());
  // The first pass makes one start, the failed one none and the two overlapping ones one each: 1 +
  // 0 + 2 = 3.
  EXPECT_EQ(network.startRequests(), 3);
  // The log was not emptied on the way, so these four lines cover all four passes in order.
  EXPECT_EQ(TakeLines(),
            (std::vector<std::string>{"[info] Concent gathered MIROL", "[error] ConsentError",
                                      "[info] Concent gathered MIROL", "[info] Concent gathered MIROL"}));
}

// `formError` is the error scripted for the privacy form; with nullopt the module may still refuse
// the form because of `status`.
struct PrivacyFormCase {
  const char* name;
  Status status;
  OptionalConsentError formError;
  std::vector<std::string> lines;
  bool shown;
};

void PrintTo(const PrivacyFormCase& c, std::ostream* os) {
  *os << c.name;
}

class PrivacyOptionsForm : public ConsentControllerTest,
                           public ::testing::WithParamInterface<PrivacyFormCase> {};

TEST_P(PrivacyOptionsForm, WritesItsLinesThenTheControlFollowsTheStatus) {
  const PrivacyFormCase& c = GetParam();
  auto script = Consent(false, true, c.status);
  consent.SetScript(script);
  ConsentController& controller = Add();
  Settle();
  TakeLines();
  // Added only after the first pass has settled, then handed over again, so the error belongs to
  // the privacy form alone.
  script.privacyFormError = c.formError;
  consent.SetScript(script);
  // Starts the control in the opposite state, so the final check passes only if the controller
  // really sets it. With `shown` true it begins hidden.
  privacyObject->SetObjectActive(!c.shown);
  // LinesOf returns what is written during the call itself, which separates this line from those
  // that follow the form's answer.
  EXPECT_EQ(LinesOf([&] { controller.ShowPrivacyOptionsForm(); }),
            (std::vector<std::string>{"[info] Showing privacy options form."}))
      << "before the form";
  Settle();
  EXPECT_EQ(TakeLines(), c.lines);
  EXPECT_EQ(privacyObject->activeSelf(), c.shown);
  EXPECT_EQ(consent.privacyFormRequests(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrivacyOptionsForm,
    ::testing::Values(
        PrivacyFormCase{"succeeds", Status::Required, std::nullopt, {}, true},
        PrivacyFormCase{
            "fails_while_required",
            Status::Required,
            ConsentError{9, "The form could not be loaded."},
            {"[error] Error showing privacy options form with error: The form could not be loaded."},
            true},
        // The module refuses the form when it is not required; the control is hidden all the same.
        PrivacyFormCase{
            "not_required",
            Status::NotRequired,
            std::nullopt,
            {"[error] Error showing privacy options form with error: The privacy options form is not "
             "required for this user."},
            false}),
    CaseName());

// The component goes away between its request and the answer. No start and no log line afterwards
// prove that the late answer is dropped. The `controller` reference must not be used after
// DestroyComponent.
TEST_F(ConsentControllerTest, AControllerDestroyedDuringItsPassHearsNothingMore) {
  ConsentController& controller = Add();
  WithAnswersHeld([&] {
    engine.RunFrame();  // the pass begins; its update is held back
    DestroyComponent(controller);
    engine.RunFrame();  // releases it
  });
  Settle();
  EXPECT_EQ(network.startRequests(), 0);
  EXPECT_TRUE(TakeLines().empty());
}

// Uses a bare Engine instead of the ads fixture, so no consent module is there to answer. The pass
// must still end, with the same log line as a failed update and the control left hidden.
TEST(ConsentControllerWithoutAds, TheAbsentConsentModuleEndsThePassWithItsError) {
  // Declared before the engine so that it captures from the engine's creation and, as locals are
  // destroyed in reverse order, outlives it.
  LogCapture log;
  Engine engine;
  SceneObject& privacy = engine.screen().CreateObject("Privacy");
  ConsentController& controller = engine.screen().CreateObject("Consent").AddComponent<ConsentController>(
      [&](ConsentController& c) { c._privacyObject = &privacy; });
  engine.RunFrames(3);
  EXPECT_FALSE(controller.ReadytoShowAds.load());
  EXPECT_FALSE(privacy.activeSelf());
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"[error] ConsentError"}));
}

}  // namespace
}  // namespace quillora::testing
