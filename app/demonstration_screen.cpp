/*
 * Builds one screen in code: a white design panel with a circled title and a picture, a heading,
 * and buttons wired to device-service components. Registration hands the engine a builder, which
 * creates the service components first and then the buttons whose actions hold references to them.
 * Save and Share go through one shared capture, which renders the screen and passes the texture on
 * before the service call starts.
 */
#include "demonstration_screen.h"

#include <functional>
#include <memory>

#include "desktop/window/panel_kit.h"
#include "device_services/credit.h"
#include "device_services/font_file_importer.h"
#include "device_services/notification_script.h"
#include "device_services/open_gallery.h"
#include "device_services/save_to_gallery.h"
#include "device_services/share.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "platform/canvas.h"
#include "platform/image_texture.h"
#include "platform/plain_text_label.h"
#include "platform/pointer_input.h"
#include "platform/rect_layout.h"
#include "platform/rich_text_label.h"
#include "platform/texture_view.h"
#include "platform/ui_image.h"
#include "text_effects/circular_text_warp.h"

namespace quillora {
namespace {

// Both the canvas layout and the captured picture use this size, so a change here alters the two
// together.
constexpr float kWidth = 1080.0f;
constexpr float kHeight = 1920.0f;

RichTextLabel& AddText(SceneObject& parent, const char* name, Rectangle2D rect, const char* text,
                       float size) {
  return PlaceChild(parent, name, rect).AddComponent<RichTextLabel>([&](RichTextLabel& l) {
    l.SetFontSize(size);
    l.SetAlignment(TextAlignment::Centre);
    l.SetColour({0.12f, 0.12f, 0.16f, 1.0f});
    l.SetText(text);
  });
}

// `name` serves as both the object's name, used in paths, and the visible caption. `action` is
// moved into the button's ClickAction, so whatever it captures by reference must live as long as
// the button.
SceneObject& AddButton(SceneObject& parent, const char* name, Rectangle2D rect,
                       std::function<void()> action) {
  SceneObject& button = PlaceChild(parent, name, rect);
  button.AddComponent<UiImage>([](UiImage& image) { image.SetColour({0.20f, 0.36f, 0.70f, 1.0f}); });
  button.AddComponent<ClickAction>([&](ClickAction& t) { t.action = std::move(action); });
  // Centres the 60-high label vertically: a button 130 high puts it at y = (130 - 60) * 0.5 = 35.
  RichTextLabel& label = AddText(button, "Label", {0, (rect.height - 60) * 0.5f, rect.width, 60}, name, 48);
  label.SetColour({1, 1, 1, 1});
  return button;
}

void Build(Screen& screen, Engine& engine) {
  SceneObject& canvas = screen.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.FindComponent<Canvas>()->CoverScreen({kWidth, kHeight});

  SceneObject& design = PlaceChild(canvas, "Design", {90, 1000, 900, 700});
  design.AddComponent<UiImage>([](UiImage& image) {
    image.SetColour({1, 1, 1, 1});
    image.SetReceivesPointer(false);
  });
  RichTextLabel& title = AddText(design, "Circled text", {150, 300, 600, 90}, "Quillora", 84);
  title.SetColour({0.10f, 0.40f, 0.25f, 1.0f});
  title.sceneObject().AddComponent<Dralune::CircularTextWarp>([](Dralune::CircularTextWarp& c) {
    c.LoadStoredValues({false, 0.0f, 220.0f});
  });
  SceneObject& picture = PlaceChild(design, "Picture", {330, 60, 240, 240});
  picture.AddComponent<TextureView>();
  OpenGallery& opener = picture.AddComponent<OpenGallery>();

  SaveToGallery& saver = canvas.AddComponent<SaveToGallery>();
  share& sharer = canvas.AddComponent<share>();
  FontFileImporter& fonts = canvas.AddComponent<FontFileImporter>();
  Tarvelin::Credit& credit = canvas.AddComponent<Tarvelin::Credit>();
  // The button actions run after Build has returned, so the renderer and the picture slot are held
  // by shared pointers that every copy of the lambda shares. The slot also owns the latest
  // texture, because the callers receive only a raw pointer; the next successful capture replaces
  // it.
  auto capture = std::make_shared<Renderer>();
  auto designPicture = std::make_shared<std::shared_ptr<ImageTexture>>();
  // The design as the screen shows it, the way the app's scripts fill Picture and screenshot.
  auto captureDesign = [&engine, capture, designPicture]() -> ImageTexture* {
    auto shot = capture->Capture(engine, static_cast<std::int32_t>(kWidth),
                                 static_cast<std::int32_t>(kHeight), {0.97f, 0.96f, 0.92f, 1.0f});
    // A failed capture yields null and leaves the earlier texture in the slot.
    if (!shot) return nullptr;
    *designPicture = shot.value();
    return designPicture->get();
  };

  AddText(canvas, "Heading", {90, 1760, 900, 100}, "Quillora", 72);
  // Two columns fit the 1080 width: 90 + 430 = 520, a gap of 40, then 560 + 430 = 990, which
  // leaves 90 at the right.
  const float w = 430.0f;
  const float h = 130.0f;
  AddButton(canvas, "Save", {90, 800, w, h}, [&saver, captureDesign] {
    saver.Picture = captureDesign();
    saver.SavePicToGallery();
  });
  AddButton(canvas, "Share", {560, 800, w, h}, [&sharer, captureDesign] {
    sharer.screenshot = captureDesign();
    sharer.ShareImage();
  });
  AddButton(canvas, "Add picture", {90, 630, w, h}, [&opener] { opener.OpenPhoneGallery(); });
  AddButton(canvas, "Font", {560, 630, w, h}, [&fonts] { fonts.OpenFontFileTTF(); });
  AddButton(canvas, "Share app", {90, 460, w, h}, [&sharer] { sharer.ShareApp(); });
  AddButton(canvas, "Credits", {560, 460, w, h}, [&credit] { credit.openurl(); });
  // Starts with an empty action because the component it calls sits on this same button and can be
  // added only once the button exists; the real action is set last.
  SceneObject& reminder = AddButton(canvas, "Remind me", {90, 290, 900, h}, {});
  reminder.AddComponent<PlainTextLabel>([](PlainTextLabel& l) { l.SetText("Come back to Quillora"); });
  NotificationScript& notify = reminder.AddComponent<NotificationScript>();
  reminder.FindComponent<ClickAction>()->action = [&notify] { notify.SendNotification(); };
}

}  // namespace

std::string RegisterDemonstrationScreen(Engine& engine) {
  // The engine is captured by reference because Save and Share render from it long after the
  // screen is built.
  engine.RegisterScreen("Menu Showcase", [&engine](Screen& screen) { Build(screen, engine); });
  return "Menu Showcase";
}

}  // namespace quillora
