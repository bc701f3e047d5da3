/*
 * Builds the menu screen. The components that switch screens, ask for a rating, share the app,
 * show credits and send the reminder sit under "Links", and the buttons call them through Refs.
 * Studio buttons come from a small table. The privacy button is made in two steps: AddAds needs
 * the button, and the button's action needs the consent controller that AddAds brings.
 */
#include "screens/menu_showcase.h"

#include <string>

#include "ads/consent_controller.h"
#include "device_services/credit.h"
#include "device_services/frame_rate.h"
#include "device_services/notification_script.h"
#include "device_services/review_prompt.h"
#include "device_services/scene_select.h"
#include "device_services/share.h"
#include "platform/plain_text_label.h"
#include "screens/app_screens.h"
#include "screens/kit.h"
#include "screens/studio_kit.h"

namespace quillora::screens {

void BuildMenuShowcase(Screen& screen) {
  SceneObject& canvas = MakeCanvas(screen);
  canvas.AddComponent<FrameRate>();
  SceneObject& links = canvas.CreateChild("Links");
  auto& select = links.AddComponent<Tarvelin::Scene_Select>();
  auto& credit = links.AddComponent<Tarvelin::Credit>();
  auto& review = links.AddComponent<ReviewPrompt>();
  auto& sharer = links.AddComponent<share>();
  SceneObject& reminderObject = links.CreateChild("Reminder");
  // The label goes on first, so its words are already in place when the NotificationScript joins
  // it on this object.
  reminderObject.AddComponent<PlainTextLabel>(
      [](PlainTextLabel& l) { l.SetText("Your designs are waiting for you in Quillora"); });
  auto& reminder = reminderObject.AddComponent<NotificationScript>();

  Caption(canvas, "Title", "Quillora", {40.0f, 170.0f, 1000.0f, 140.0f},
          {.size = 120.0f, .colour = theme::kAccent, .style = FontStyle::Bold});
  Caption(canvas, "Subtitle", "Decorative text, designed by you", {40.0f, 310.0f, 1000.0f, 70.0f},
          {.size = 44.0f, .colour = theme::kMuted});

  struct Entry {
    const char* name;
    const char* text;
    std::string_view screenName;
  };
  // The targets are the same constants the screens are registered under, so a renamed screen is
  // still found.
  const Entry entries[] = {{"Open circle studio", "Text around a circle", kCircleStudio},
                           {"Open wave studio", "Magnify, wave and arc", kWaveStudio},
                           {"Open arch studio", "Arched text", kArchStudio},
                           {"Open picture studio", "Bend a picture", kPictureStudio}};
  Ref<Tarvelin::Scene_Select> selector(&select);
  // The buttons are 130 high on a pitch of 150, so four of them start at 440, 590, 740 and 890 and
  // end at 1020. A fifth would start at 1040 and run into the row at 1060.
  float y = 440.0f;
  for (const Entry& entry : entries) {
    // The handler gets its own copy of the name, as it runs after the table is gone.
    const std::string target(entry.screenName);
    AddButton(
        canvas, entry.name, entry.text, {40.0f, y, 1000.0f, 130.0f},
        [selector, target] {
          if (auto* s = selector.get()) s->SwitchScene(target);
        },
        ButtonLook::Primary);
    y += 150.0f;
  }

  // The handlers outlive this function, so they hold Refs and test them on each tap.
  Ref<Tarvelin::Credit> creditRef(&credit);
  Ref<ReviewPrompt> reviewRef(&review);
  Ref<share> shareRef(&sharer);
  Ref<NotificationScript> reminderRef(&reminder);
  // Starts empty and is made before the buttons, because the "Remind me" handler writes to it.
  RichTextLabel& status = Caption(canvas, "Status", "", {40.0f, 1460.0f, 1000.0f, 70.0f},
                                  {.size = 36.0f, .colour = theme::kMuted});
  Ref<RichTextLabel> statusRef(&status);
  AddButton(canvas, "Rate", "Rate Quillora", {40.0f, 1060.0f, 490.0f, 110.0f}, [reviewRef] {
    if (auto* r = reviewRef.get()) r->Rate();
  });
  AddButton(canvas, "Share app", "Share the app", {550.0f, 1060.0f, 490.0f, 110.0f}, [shareRef] {
    if (auto* s = shareRef.get()) s->ShareApp();
  });
  AddButton(canvas, "Remind me", "Remind me tomorrow", {40.0f, 1190.0f, 490.0f, 110.0f},
            [reminderRef, statusRef] {
              if (auto* r = reminderRef.get()) r->SendNotification();
              if (auto* s = statusRef.get()) s->SetText("We will remind you tomorrow.");
            });
  AddButton(canvas, "Credits", "Credits", {550.0f, 1190.0f, 490.0f, 110.0f}, [creditRef] {
    if (auto* c = creditRef.get()) c->openurl();
  });
  // Shown by the consent pass only where the user must be able to change their choice.
  SceneObject& privacy = AddButton(canvas, "Privacy options", "Privacy options",
                                   {40.0f, 1320.0f, 1000.0f, 110.0f}, nullptr, ButtonLook::Quiet);
  // Its action is still null here, so it stays inactive while the ads and consent parts are set
  // up.
  privacy.SetObjectActive(false);
  AdsScript& ads = AddAds(canvas, /*withOverlay=*/true, &privacy);
  Ref<ConsentController> consent = ads.consent;
  // Comes last because the controller is only known from the AdsScript that AddAds returns. This
  // replaces the listener AddButton installed with the null action.
  SetButtonAction(privacy, [consent] {
    if (auto* c = consent.get()) c->ShowPrivacyOptionsForm();
  });
}

}  // namespace quillora::screens
