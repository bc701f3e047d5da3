/*
 * Checks the small app components, for frame rate, haptics, review prompt, credits link and screen
 * changes, against the recording desktop services of the shared fixture. A test adds a component
 * to an object on the engine's screen, calls it or runs a frame, and then reads what the service
 * recorded and which lines were logged. The Navigation fixture adds registered screens, so that a
 * change of screen and the end of the old screen's components can be seen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_fixture.h"
#include "device_services/credit.h"
#include "device_services/frame_rate.h"
#include "device_services/go_back.h"
#include "device_services/haptic.h"
#include "device_services/review_prompt.h"
#include "device_services/scene_select.h"
#include "platform/scene_object.h"

namespace quillora {
namespace {

using Lines = std::vector<std::string>;

class AppShell : public testing::DeviceServicesTest {};

TEST_F(AppShell, FrameRateSetsSixtyWhenCreatedAndAgainWithScriptDrivenPhysicsBeforeItsFirstFrame) {
  SceneObject& object = engine.screen().CreateObject("Shell");
  // The creation hook runs inside AddComponent, so its effect is visible before any frame.
  object.AddComponent<FrameRate>();
  EXPECT_EQ(engine.targetFrameRate(), 60) << "set in the creation hook";
  EXPECT_EQ(application->physics2DSimulationMode(), PhysicsSimulationMode::FixedUpdate);
  // Moves the rate away from 60, so that finding 60 after the frame proves the start hook set it
  // and not that the first value merely stayed.
  engine.SetTargetFrameRate(30);
  engine.RunFrame();
  EXPECT_EQ(engine.targetFrameRate(), 60) << "set again in the start hook";
  EXPECT_EQ(application->physics2DSimulationMode(), PhysicsSimulationMode::Script);
  EXPECT_EQ(application->physics3DSimulationMode(), PhysicsSimulationMode::Script);
  EXPECT_EQ(static_cast<int>(PhysicsSimulationMode::Script), 2);
}

TEST_F(AppShell, FrameRateAndCreditOnOneScreenBothGiveSixty) {
  SceneObject& object = engine.screen().CreateObject("Shell");
  object.AddComponent<Tarvelin::Credit>();
  object.AddComponent<FrameRate>();
  // A value neither component asks for; it must be gone after the first frame.
  engine.SetTargetFrameRate(10);
  engine.RunFrame();
  EXPECT_EQ(engine.targetFrameRate(), 60);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(AppShell, HapticPlaysTheRigidImpactPreset) {
  engine.screen().CreateObject("Button").AddComponent<Haptic>().HitIT();
  EXPECT_EQ(haptics->played(), (std::vector<HapticPreset>{HapticPreset::RigidImpact}));
  EXPECT_EQ(static_cast<int>(HapticPreset::RigidImpact), 7);
  EXPECT_EQ(
      TakeLog(),
      Lines{"[info] Haptics: preset RigidImpact (7) played (recorded; a desktop has no vibration motor)."});
}

TEST_F(AppShell, EveryRateAsksAgainSkippingTheConfirmationAndWritesItsLine) {
  ReviewPrompt& prompt = engine.screen().CreateObject("Rate").AddComponent<ReviewPrompt>();
  prompt.Rate();
  prompt.Rate();
  EXPECT_EQ(storeReview->requests(), (std::vector<bool>{true, true}));
  const std::string desktopLine =
      "[info] Store review: prompt requested without the in-app confirmation (recorded; a desktop has no "
      "store).";
  // Each call writes two lines, the service's own first and then the component's, so two calls
  // give four in this order.
  EXPECT_EQ(TakeLog(), (Lines{desktopLine, "[info] Store review prompt requested.", desktopLine,
                              "[info] Store review prompt requested."}));
}

TEST_F(AppShell, CreditOpensTheCreditsLinkAndSetsSixtyBeforeItsFirstFrame) {
  auto& credit = engine.screen().CreateObject("Credits").AddComponent<Tarvelin::Credit>();
  // Zero or less means that no target rate has been set yet. Unlike FrameRate, Credit waits for
  // its start hook.
  EXPECT_LE(engine.targetFrameRate(), 0) << "nothing when created";
  engine.RunFrame();
  EXPECT_EQ(engine.targetFrameRate(), 60);
  credit.openurl();
  EXPECT_EQ(application->openedUrls(), (std::vector<std::string>{"https://quillora.app/credits"}));
  EXPECT_EQ(TakeLog(), (Lines{"[info] Browser: asked to open 'https://quillora.app/credits' (recorded; this "
                              "desktop build opens no browser)."}));
}

TEST_F(AppShell, AnAddressIsLoggedOnOneLineWhateverItHolds) {
  // The newline and the control byte must come out as visible escapes, or the address could start
  // a log line of its own.
  application->OpenUrl("https://example.org/\nfake line\x01");
  EXPECT_EQ(TakeLog(),
            (Lines{"[info] Browser: asked to open 'https://example.org/\\nfake line\\x01' (recorded; "
                   "this desktop build opens no browser)."}));
}

class Navigation : public AppShell {
 protected:
  void SetUp() override {
    for (const char* name : {"Menu Showcase", "Editor", "Shell"}) {
      engine.RegisterScreen(name, [](Screen& s) { s.CreateObject("root"); });
    }
    // This builder for Shell has to be the one in force, not the plain one from the loop, because
    // it fills back and select.
    engine.RegisterScreen("Shell", [this](Screen& s) {
      SceneObject& o = s.CreateObject("Navigation");
      back = &o.AddComponent<Tarvelin::Go_Back>();
      select = &o.AddComponent<Tarvelin::Scene_Select>();
    });
    // A failed assertion in SetUp keeps the test body from running, so the tests may use both
    // pointers unchecked.
    ASSERT_TRUE(engine.LoadScreenNow("Shell"));
  }
  // Plain pointers into the Shell screen, set anew each time it loads; they must not be used once
  // another screen has replaced it.
  Tarvelin::Go_Back* back = nullptr;
  Tarvelin::Scene_Select* select = nullptr;
};

TEST_F(Navigation, MainSceneLoadsTheMenuAndEndsTheCallingComponent) {
  // Taken before the change, because a Ref can still be asked whether its component lives after
  // the screen is gone, which the plain pointer cannot.
  Ref<Tarvelin::Go_Back> ref = back;
  back->MainScene();
  engine.RunFrame();
  EXPECT_EQ(engine.currentScreenName(), "Menu Showcase");
  EXPECT_FALSE(IsAlive(ref));
}

TEST_F(Navigation, SwitchScenePassesTheNameOnUnchanged) {
  struct Case {
    std::string name;
    std::string screenAfter;
    Lines log;
  };
  // Names match exactly, case included: Editor loads, while editor and the empty name leave Shell
  // in place with one error line.
  const Case cases[] = {
      {"Editor", "Editor", {}},
      {"editor",
       "Shell",
       {"[error] Screen 'editor' cannot be loaded: no screen of that name is registered."}},
      {"", "Shell", {"[error] Screen '' cannot be loaded: no screen of that name is registered."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have left Shell, so it is loaded again, which also renews select. The
    // log is emptied next, so only this case's lines are compared.
    ASSERT_TRUE(engine.LoadScreenNow("Shell"));
    TakeLog();
    Ref<Tarvelin::Scene_Select> ref = select;
    select->SwitchScene(c.name);
    engine.RunFrame();
    EXPECT_EQ(engine.currentScreenName(), c.screenAfter);
    // The component lives on exactly when its screen stayed: a refused name must not tear down
    // Shell.
    EXPECT_EQ(IsAlive(ref), c.screenAfter == "Shell");
    EXPECT_EQ(TakeLog(), c.log);
  }
}

}  // namespace
}  // namespace quillora
