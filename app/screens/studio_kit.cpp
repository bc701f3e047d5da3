/*
 * Builds the screen layout that the studios have in common and runs it through two scripts, one
 * for the ads and one for the design. BuildStudio creates the objects in drawing order, gives the
 * controls callbacks that call StudioScript, and last links the components into the script's
 * references. From then on a control changes the design's label, card or picture through those
 * references, and a method whose reference is empty does nothing. Results that come later, from
 * the gallery and the ad consent, are polled in OnFrame, while a picked font file arrives by an
 * event. Saving and sharing both draw the screen again and cut the design out of it.
 */
#include "screens/studio_kit.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ads/ad_controller.h"
#include "ads/app_open_ad_controller.h"
#include "ads/consent_controller.h"
#include "ads/native_overlay_ad_controller.h"
#include "ads/native_overlay_ad_style.h"
#include "colour_picking/color_picker.h"
#include "colour_picking/color_picker_events.h"
#include "device_services/font_file_importer.h"
#include "device_services/go_back.h"
#include "device_services/open_gallery.h"
#include "device_services/save_to_gallery.h"
#include "device_services/share.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/screen.h"
#include "engine/text/font_library.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_list.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/text_field.h"
#include "platform/image_texture.h"
#include "platform/log.h"
#include "platform/plain_text_label.h"
#include "platform/rect_layout.h"
#include "platform/texture_view.h"
#include "screens/assets.h"
#include "text_effects/remove_newlines.h"

namespace quillora::screens {

// --- Ads -------------------------------------------------------------------------------------------------

void AdsScript::OnFrame() {
  // Runs on each frame until consent is there, then does its work once. The acquire load matters
  // if the flag is set on another thread: what that thread wrote before a release store is then
  // visible here.
  if (requested_ || !IsAlive(consent) || !consent->ReadytoShowAds.load(std::memory_order_acquire)) return;
  // Set before the loads, so a load that brings no ad is not asked for again from here on the next
  // frame.
  requested_ = true;
  if (AdController* ad = banner.get()) {
    ad->LoadLargeBannerAd();
    ad->LoadInterstitialAd();
  }
  // These two are independent of the banner, and the overlay reference stays null on a screen
  // built without one.
  if (AppOpenAdController* ad = appOpen.get()) ad->LoadAd();
  if (Tarvelin::NativeOverlayAdController* ad = overlay.get()) ad->LoadAd();
}

// Looks at consent again and not at requested_, so a call before consent simply returns and the
// caller goes on.
void AdsScript::ShowInterstitialIfReady() {
  if (!IsAlive(consent) || !consent->ReadytoShowAds.load(std::memory_order_acquire)) return;
  if (AdController* ad = banner.get()) ad->ShowInterstitialAd();
}

// Consent comes first and the script last, because the script needs references to the components
// made before it. A null privacyControl is accepted and handed on as it is; the studios pass null
// and take no overlay.
AdsScript& AddAds(SceneObject& canvas, bool withOverlay, SceneObject* privacyControl) {
  SceneObject& object = canvas.CreateChild("Ads");
  auto& consent = object.AddComponent<ConsentController>(
      [&](ConsentController& c) { c._privacyObject = privacyControl; });
  auto& banner = object.AddComponent<AdController>();
  auto& appOpen = object.AddComponent<AppOpenAdController>();
  Tarvelin::NativeOverlayAdController* overlay = nullptr;
  if (withOverlay) {
    auto style = std::make_shared<Tarvelin::NativeOverlayAdStyle>();
    style->Template = Tarvelin::NativeOverlayAdStyle::TemplateID::Small;
    // Above the menu's bottom bar, in the SDK's screen pixels (411 x 891 on the reference phone).
    style->AdPosition = {0, 700};
    style->MainBackgroundColor = theme::kCard;
    overlay = &object.AddComponent<Tarvelin::NativeOverlayAdController>(
        [&](Tarvelin::NativeOverlayAdController& c) { c.LoadStoredValues({std::move(style)}); });
  }
  return object.AddComponent<AdsScript>([&](AdsScript& script) {
    script.consent = &consent;
    script.banner = &banner;
    script.appOpen = &appOpen;
    script.overlay = overlay;
  });
}

// --- Slider rows -----------------------------------------------------------------------------------------

SceneObject& AddSliderRow(SceneObject& parent, std::string name, std::string_view title, Box box, float min,
                          float max, float step, float value, std::function<void(float)> onChange,
                          int decimals) {
  SceneObject& row = Place(parent, std::move(name), box);
  // A half-width row keeps most of its width for the slider.
  const bool narrow = box.w < 600.0f;
  // Title, value and a gap of 10 are taken off the row and the slider gets the rest. A row 1000
  // wide leaves 1000 - 230 - 110 - 10 = 650, and a half row of 490 leaves 490 - 150 - 80 - 10 =
  // 250.
  const float titleWidth = narrow ? 150.0f : 230.0f;
  const float valueWidth = narrow ? 80.0f : 110.0f;
  const float textSize = narrow ? 28.0f : 32.0f;
  Caption(row, "Title", title, {0.0f, 0.0f, titleWidth, box.h},
          {.size = textSize, .colour = theme::kInk, .alignment = TextAlignment::Left});
  RichTextLabel& shown = Caption(row, "Value", fmt::format("{:.{}f}", value, decimals),
                                 {box.w - valueWidth, 0.0f, valueWidth, box.h}, {.size = textSize});
  SceneObject& track =
      Place(row, "Slider", {titleWidth, 0.0f, box.w - titleWidth - valueWidth - 10.0f, box.h});
  // Range and starting value are set before the listener exists, so building a row does not call
  // onChange. The starting value is shown as given, not snapped to a step.
  auto& slider = track.AddComponent<Slider>([&](Slider& sl) {
    sl.SetRange(min, max);
    sl.SetValue(value);
  });
  Ref<Slider> sliderRef(&slider);
  Ref<RichTextLabel> caption(&shown);
  // The listener outlives this call, so it holds references that can be tested and owns onChange
  // by move. Capturing the local references instead would leave it with dangling ones.
  slider.changed.AddListener([sliderRef, caption, min, step, decimals, onChange = std::move(onChange)] {
    Slider* sl = sliderRef.get();
    if (sl == nullptr) return;
    // The value moves in the row's steps, so that the numbers stay round.
    const float snapped = min + std::round((sl->value() - min) / step) * step;
    // Steps are counted from min, not from zero: with min 24 and step 4, a value of 97.3 is 18.325
    // steps up, rounds to 18 and becomes 96. The step must not be zero. The caption and onChange
    // read the value back from the slider, so both get what the slider really holds.
    sl->SetValue(snapped);
    if (RichTextLabel* c = caption.get()) c->SetText(fmt::format("{:.{}f}", sl->value(), decimals));
    if (onChange) onChange(sl->value());
  });
  return row;
}

// --- The studio's script ---------------------------------------------------------------------------------

StudioScript::StudioScript() = default;
// Defined here, where Renderer is a complete type. The header only declares it, and destroying a
// unique_ptr to an incomplete type does not compile.
StudioScript::~StudioScript() = default;

// The table is built on the first call and shared by all instances. The name in it must stay equal
// to the string ApplyPickedColour passes, since the colour is written by that name.
const FieldTable& StudioScript::publicFields() const {
  static const FieldTable table{PublicField<&StudioScript::PickedColour>("PickedColour")};
  return table;
}

void StudioScript::SetStatus(std::string_view text) {
  if (RichTextLabel* label = status.get()) label->SetText(text);
}

// The text takes a detour through the hidden plain label, because RemoveNewlines works on a label
// and not on a string. The order is fixed: store the text, strip it in place, then read it back
// for the design. Passing `text` straight on would bring the line breaks back.
void StudioScript::TextTyped(std::string_view text) {
  PlainTextLabel* typed = typedText.get();
  if (typed == nullptr) return;
  typed->SetText(text);
  if (RemoveNewlines* remover = newlines.get()) remover->RemoveThem();
  if (RichTextLabel* label = designText.get()) label->SetText(typed->text());
}

// Panels and tabs are matched by position, so both vectors must be filled in the same order. An
// index past the end hides every panel and leaves no tab chosen.
void StudioScript::ShowPanel(std::size_t index) {
  for (std::size_t i = 0; i < panels.size(); ++i) {
    if (SceneObject* panel = panels[i].get()) panel->SetObjectActive(i == index);
  }
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    if (SceneObject* tab = tabs[i].get()) SetButtonChosen(*tab, i == index);
  }
}

void StudioScript::ChooseListedFont() {
  RichTextLabel* label = designText.get();
  ScrollList* list = fontList.get();
  // A negative index means that nothing is selected, and it has to be caught before the cast,
  // which would turn it into a huge position.
  if (label == nullptr || list == nullptr || list->selectedIndex() < 0) return;
  const ListItem& item = list->item(static_cast<std::size_t>(list->selectedIndex()));
  if (item.font) label->SetFont(item.font);
}

void StudioScript::ImportFont(bool openType) {
  FontFileImporter* importer = fontImporter.get();
  if (importer == nullptr) return;
  // The event is created and listened to on the first import only. Adding the listener on each
  // call would run OnFontPicked several times for one file.
  if (!importer->myFontEvent) {
    importer->myFontEvent.emplace();
    importer->myFontEvent->AddListener([this] { OnFontPicked(); });
  }
  if (openType) {
    importer->OpenFontFileOTF();
  } else {
    importer->OpenFontFileTTF();
  }
}

// Works in three stages: drop an event that brings no new path, load the file and put its font on
// the label, then add the font to the list. A failed load stops after the second stage, with the
// label and the list as they were.
void StudioScript::OnFontPicked() {
  FontFileImporter* importer = fontImporter.get();
  RichTextLabel* label = designText.get();
  // The importer keeps its last path and fires on a cancel too: only a new path is a new font.
  if (importer == nullptr || label == nullptr || importer->FontPath.empty() ||
      importer->FontPath == loadedPath_)
    return;
  // Remembered before the load, so a file that failed is not loaded, and its message not shown,
  // again when a later cancel fires the event with the same path.
  loadedPath_ = importer->FontPath;
  FontLoadResult loaded = Engine::Of(engine()).fonts().LoadFile(importer->FontPath);
  if (!loaded) {
    LogError(loaded.error ? loaded.error->message : "The font file cannot be read.");
    SetStatus("That file is not a font Quillora can read: the font is unchanged.");
    return;
  }
  importedFont_ = loaded.font;
  label->SetFont(loaded.font);
  SetStatus(fmt::format("Font \"{}\" imported.", loaded.font->familyName()));
  // The imported font joins the list, chosen.
  if (ScrollList* list = fontList.get()) {
    // SetItems takes a whole new list, so the present entries are copied and the font is added at
    // the end. With 5 entries before, the list has 6 and index 5 is chosen. There is at least one
    // entry here, so the subtraction cannot wrap below zero.
    std::vector<ListItem> items;
    for (std::size_t k = 0; k < list->itemCount(); ++k) items.push_back(list->item(k));
    items.push_back({loaded.font->familyName(), nullptr, loaded.font});
    list->SetItems(std::move(items));
    list->SetSelectedIndex(static_cast<int>(list->itemCount()) - 1);
    list->ScrollIntoView(list->itemCount() - 1);
  }
}

void StudioScript::AddPicture() {
  if (OpenGallery* opener = gallery.get()) {
    // Both flags go down before the gallery opens. If Done were still true from an earlier
    // picture, OnFrame would take the old picture for the new one; if pictureShown_ were still
    // true, the new one would be passed over.
    opener->Done = false;
    pictureShown_ = false;
    opener->OpenPhoneGallery();
  }
}

void StudioScript::FitPicture() {
  TextureView* view = picture.get();
  if (view == nullptr || view->texture() == nullptr) return;
  const ImageTexture& texture = *view->texture();
  // Fits inside the design area with a margin, keeping the picture's proportions.
  const float maxW = kDesignBox.w - 80.0f;
  const float maxH = kDesignBox.h - 80.0f;
  // The smaller ratio wins, so that both sides fit in 920 x 640. A 4000 x 3000 picture gives 0.23
  // and 0.2133, and is shown at about 853 x 640. A small picture is enlarged in the same way: 460
  // x 320 has ratio 2 on both sides and fills the 920 x 640.
  const float scale =
      std::min(maxW / static_cast<float>(texture.width()), maxH / static_cast<float>(texture.height()));
  if (RectLayout* layout = view->rectLayout()) {
    layout->SetSizeRelativeToAnchors(
        {static_cast<float>(texture.width()) * scale, static_cast<float>(texture.height()) * scale});
  }
  // BuildStudio gives the view a clear colour so that it does not show while empty; from here on
  // the picture is visible.
  view->SetColour(theme::kCard);
}

void StudioScript::ChooseTarget(ColourTarget target) {
  target_ = target;
  // A button's position in targetButtons stands for the enum value, so AddColourPanel must add the
  // buttons in the order of ColourTarget.
  for (std::size_t i = 0; i < targetButtons.size(); ++i) {
    if (SceneObject* b = targetButtons[i].get()) SetButtonChosen(*b, i == static_cast<std::size_t>(target));
  }
}

void StudioScript::ApplyPickedColour() {
  // Must come first: this call fills PickedColour, which is read just below. Without it the
  // previous colour would be applied.
  if (ColorPickerEvents* events = pickerEvents.get()) events->PUBLIC_SetColor_Script(this, "PickedColour");
  RichTextLabel* label = designText.get();
  if (label == nullptr) return;
  RgbaColour colour = PickedColour;
  // The design's colours are opaque, whatever alpha came with the pick.
  colour.a = 1.0f;
  // Starts from the present corners, so that a change to the top pair keeps the bottom pair and
  // the other way round. Indexes 1 and 2 are the top corners, 0 and 3 the bottom ones. Picking red
  // for the top and then blue for the bottom gives {blue, red, red, blue}.
  std::array<RgbaColour, 4> corners = label->cornerColours();
  switch (target_) {
    case ColourTarget::Text:
      // The text's colour is carried by its four corners, with the label's own colour kept white,
      // as BuildStudio sets it up.
      label->SetColour(RgbaColour::White());
      corners = {colour, colour, colour, colour};
      break;
    case ColourTarget::TopCorners:
      corners[1] = colour;
      corners[2] = colour;
      break;
    case ColourTarget::BottomCorners:
      corners[0] = colour;
      corners[3] = colour;
      break;
    case ColourTarget::Outline:
      // A width of 0 is raised to 0.1, one step of the outline slider, so that the chosen colour
      // can be seen. A wider outline keeps its width. The return skips the corner colours, which
      // this target does not change.
      label->SetOutline(colour, std::max(label->outlineWidth(), 0.1f));
      return;
    case ColourTarget::Background:
      // The card is coloured by the events component itself, not from the local copy, and the
      // label is left alone.
      if (ColorPickerEvents* events = pickerEvents.get()) events->PUBLIC_SetColor(designCard);
      return;
  }
  label->SetCornerColours(corners);
}

// Draws the whole screen into the renderer's canvas at the fixed screen size and copies out the
// rectangle of the design area. Whatever else is drawn over that rectangle is therefore in the
// picture too.
std::shared_ptr<ImageTexture> StudioScript::CaptureDesign() {
  SceneObject* area = designArea.get();
  if (area == nullptr) return nullptr;
  // Made at the first capture and kept for later ones, so a studio that never saves or shares has
  // no renderer.
  if (!renderer_) renderer_ = std::make_unique<Renderer>();
  Engine& app = Engine::Of(engine());
  const auto width = static_cast<std::int32_t>(kScreenWidth);
  const auto height = static_cast<std::int32_t>(kScreenHeight);
  if (TextureStatus drawn = renderer_->Render(app.screen(), width, height, theme::kPaper); !drawn) {
    LogError(drawn.error().message);
    return nullptr;
  }
  const Rectangle2D r = ScreenRect(*area);
  const PixelCanvas& canvas = renderer_->canvas();
  // The part of the area that is on the screen.
  const auto x0 = std::clamp(static_cast<std::int32_t>(std::lround(r.x)), 0, canvas.width() - 1);
  const auto y0 = std::clamp(static_cast<std::int32_t>(std::lround(r.y)), 0, canvas.height() - 1);
  const auto w = std::clamp(static_cast<std::int32_t>(std::lround(r.width)), 1, canvas.width() - x0);
  const auto h = std::clamp(static_cast<std::int32_t>(std::lround(r.height)), 1, canvas.height() - y0);
  auto design = std::make_shared<ImageTexture>(w, h, "Design");
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) design->SetPixel32(x, y, canvas.At(x0 + x, y0 + y));
  }
  // Called once, after the last pixel is written, for the whole picture.
  design->Apply();
  return design;
}

bool StudioScript::CaptureInto(Ref<ImageTexture>& slot, std::shared_ptr<ImageTexture>& keep) {
  keep = CaptureDesign();
  // The slot gets a plain pointer, so `keep` is what holds the picture alive while the component
  // uses it. When the capture fails, both end up empty and the earlier picture is let go.
  slot = keep.get();
  return keep != nullptr;
}

void StudioScript::Save() {
  // Nothing is drawn when there is no saver, and the gallery is not called when the capture fails.
  // Save and Share keep separate pictures, so sharing does not release the one handed to a save.
  if (SaveToGallery* saving = saver.get(); saving != nullptr && CaptureInto(saving->Picture, saved_))
    saving->SavePicToGallery();
}

void StudioScript::Share() {
  if (share* sharing = sharer.get(); sharing != nullptr && CaptureInto(sharing->screenshot, shared_))
    sharing->ShareImage();
}

void StudioScript::Back() {
  // The ad is asked for before the way back to the menu is taken. Going back does not depend on
  // it: without consent the first call returns at once.
  if (AdsScript* a = ads.get()) a->ShowInterstitialIfReady();
  if (Tarvelin::Go_Back* goBack = back.get()) goBack->MainScene();
}

void StudioScript::OnFrame() {
  // The gallery answers in a later frame: once the picture is on its view, fit it to the design.
  if (const OpenGallery* opener = gallery.get(); opener != nullptr && opener->Done && !pictureShown_) {
    // Done stays true after the answer, so this flag makes the picture be handled once and not on
    // every frame.
    pictureShown_ = true;
    if (pictureArrived) {
      // The handler gets the view's texture as it is and has to cope with null itself; FitPicture
      // makes that test on its own path. The view is not resized or made visible here.
      if (TextureView* view = picture.get()) pictureArrived(view->texture());
    } else {
      FitPicture();
    }
  }
}

// --- Building a studio -----------------------------------------------------------------------------------

namespace {

constexpr float kMargin = 40.0f;
constexpr float kContentWidth = kScreenWidth - 2.0f * kMargin;
// The bands run down the screen without touching: the design ends at 270 + 720 = 990, the field at
// 1120, the tabs (96 high) at 1236, the panels at 1740 and the bottom bar (120 high) at 1890. A
// change to one height means moving the ones below.
constexpr Box kFieldBox{kMargin, 1010.0f, kContentWidth, 110.0f};
constexpr float kTabsTop = 1140.0f;
constexpr Box kPanelBox{kMargin, 1260.0f, kContentWidth, 480.0f};
constexpr float kBarTop = 1770.0f;

// Hidden objects whose plain labels hold the save dialog's texts.
SceneObject& DialogText(SceneObject& parent, std::string name, std::string_view text) {
  SceneObject& object = parent.CreateChild(std::move(name));
  object.AddComponent<PlainTextLabel>([&](PlainTextLabel& label) { label.SetText(text); });
  return object;
}

constexpr float kRow = 80.0f;
constexpr float kRowStep = 100.0f;
// Two halves of 490 with a gap of 20 fill 1000, so the right column starts at 510.
constexpr float kHalf = 490.0f;
constexpr float kRightColumn = 510.0f;

void AddStylePanel(SceneObject& panel, RichTextLabel& text) {
  Ref<RichTextLabel> label(&text);
  auto styleToggle = [&](std::string name, FontStyle bit, float x) {
    AddToggle(panel, name, name, {x, 0.0f, 300.0f, kRow}, false, [label, bit](bool on) {
      RichTextLabel* l = label.get();
      if (l == nullptr) return;
      // The style is a set of bits. A toggle sets or clears its own bit and keeps the others, so
      // bold and italic can be on together. The inversion works on an int, hence the cast back to
      // a byte.
      auto bits = static_cast<std::uint8_t>(l->fontStyle());
      bits = on ? static_cast<std::uint8_t>(bits | static_cast<std::uint8_t>(bit))
                : static_cast<std::uint8_t>(bits & ~static_cast<std::uint8_t>(bit));
      l->SetFontStyle(static_cast<FontStyle>(bits));
    });
  };
  styleToggle("Bold", FontStyle::Bold, 0.0f);
  styleToggle("Italic", FontStyle::Italic, 320.0f);
  // One button that goes round the alignments, saying which one is in use.
  struct AlignmentChoice {
    const char* name;
    TextAlignment alignment;
  };
  static constexpr AlignmentChoice kAlignments[] = {{"Align: left", TextAlignment::Left},
                                                    {"Align: centre", TextAlignment::Centre},
                                                    {"Align: right", TextAlignment::Right}};
  // Shared, because the button's action changes it long after this function has returned. It
  // starts at 1, the centre entry, and the loop moves it to the label's real alignment when that
  // is in the table.
  auto current = std::make_shared<std::size_t>(1);
  for (std::size_t i = 0; i < std::size(kAlignments); ++i) {
    if (kAlignments[i].alignment == text.alignment()) *current = i;
  }
  SceneObject& align =
      AddButton(panel, "Alignment", kAlignments[*current].name, {640.0f, 0.0f, 360.0f, kRow}, nullptr);
  Ref<SceneObject> alignRef(&align);
  // Set after the button is made, because the action needs a reference to that button to rename
  // it. The remainder takes the last choice back to the first: from index 2, (2 + 1) % 3 = 0.
  SetButtonAction(align, [label, current, alignRef] {
    *current = (*current + 1) % std::size(kAlignments);
    if (RichTextLabel* l = label.get()) l->SetAlignment(kAlignments[*current].alignment);
    if (SceneObject* a = alignRef.get()) {
      if (Button* b = a->FindComponent<Button>()) b->SetText(kAlignments[*current].name);
    }
  });

  // Turns an operation on the label into a slider callback that does nothing once the label is
  // gone.
  auto with = [label](auto apply) {
    return [label, apply](float value) {
      if (RichTextLabel* l = label.get()) apply(*l, value);
    };
  };
  // Row n starts at 78n + 10, so the five rows start at 88, 166, 244, 322 and 400, below the 80
  // high buttons. The last ends at 470, inside the panel's 480.
  constexpr float kSlider = 78.0f;
  AddSliderRow(panel, "Size", "Size", {0.0f, 1 * kSlider + 10.0f, 1000.0f, 70.0f}, 24.0f, 200.0f, 4.0f,
               text.fontSize(), with([](RichTextLabel& l, float v) { l.SetFontSize(v); }));
  AddSliderRow(panel, "Outline", "Outline", {0.0f, 2 * kSlider + 10.0f, 1000.0f, 70.0f}, 0.0f, 1.0f, 0.1f,
               text.outlineWidth(),
               with([](RichTextLabel& l, float v) { l.SetOutline(l.outlineColour(), v); }), 1);
  AddSliderRow(panel, "Letter gap", "Letter gap", {0.0f, 3 * kSlider + 10.0f, 1000.0f, 70.0f}, -20.0f, 60.0f,
               5.0f, text.characterSpacing(),
               with([](RichTextLabel& l, float v) { l.SetCharacterSpacing(v); }));
  AddSliderRow(panel, "Word gap", "Word gap", {0.0f, 4 * kSlider + 10.0f, 1000.0f, 70.0f}, -20.0f, 100.0f,
               10.0f, text.wordSpacing(), with([](RichTextLabel& l, float v) { l.SetWordSpacing(v); }));
  AddSliderRow(panel, "Margins", "Side margins", {0.0f, 5 * kSlider + 10.0f, 1000.0f, 70.0f}, 0.0f, 200.0f,
               20.0f, text.margins().x, with([](RichTextLabel& l, float v) {
                 const Vector4D m = l.margins();
                 // The sides only: an effect may keep its own use of the others.
                 l.SetMargins({v, m.y, v, m.w});
               }));
}

void AddColourPanel(SceneObject& panel, StudioScript& script, const AppAssets& assets) {
  StudioScript* s = &script;
  constexpr float kPaletteW = 600.0f;
  constexpr float kPaletteH = 360.0f;
  SceneObject& palette = Place(panel, "Palette", {0.0f, 0.0f, kPaletteW, kPaletteH});
  // The picker reads pixel (0, 0) at the pivot: the palette's lower-left corner.
  if (auto* layout = palette.FindComponent<RectLayout>()) {
    // With the pivot in the lower-left corner, the position names that corner. It is put 360 below
    // the panel's top, so the palette still covers the top 360 units.
    layout->SetPivot({0.0f, 0.0f});
    layout->SetAnchoredPosition({0.0f, -kPaletteH});
  }
  palette.AddComponent<UiImage>([&](UiImage& image) { image.SetSprite(assets.paletteSprite); });
  // After the palette, so that it is drawn above it.
  SceneObject& marker = Place(panel, "Marker", {0.0f, 0.0f, 28.0f, 28.0f});
  // The marker lies over the palette, so it must let taps and drags through to the picker
  // underneath.
  Fill(marker, theme::kInk).SetReceivesPointer(false);
  auto& picker = palette.AddComponent<ColorPicker>([&](ColorPicker& p) {
    // The picker reads its colours from this texture while the user sees paletteSprite, so the two
    // must show the same picture for the picked colour to match.
    p.TextureSource = assets.palette.get();
    p.Pointer = marker.FindComponent<UiImage>();
    p.IncludeAlphaChannel = false;
    p.ShowHidePointerOnDragDrop = false;
    // The event is optional and has to exist before a listener can be added.
    p.Event.emplace();
    p.Event->AddListener([s] { s->ApplyPickedColour(); });
  });
  auto& events = palette.AddComponent<ColorPickerEvents>();
  script.picker = &picker;
  script.pickerEvents = &events;
  Caption(panel, "Hint", "Tap or drag to pick a colour", {0.0f, kPaletteH + 20.0f, kPaletteW, 80.0f},
          {.size = 34.0f, .colour = theme::kMuted, .alignment = TextAlignment::Left});

  struct TargetChoice {
    const char* name;
    ColourTarget target;
  };
  constexpr TargetChoice kTargets[] = {{"Text", ColourTarget::Text},
                                       {"Top corners", ColourTarget::TopCorners},
                                       {"Bottom corners", ColourTarget::BottomCorners},
                                       {"Outline", ColourTarget::Outline},
                                       {"Background", ColourTarget::Background}};
  for (int i = 0; i < 5; ++i) {
    const TargetChoice choice = kTargets[i];
    SceneObject& b = AddButton(panel, std::string("Target ") + choice.name, choice.name,
                               {630.0f, static_cast<float>(i) * 96.0f, 370.0f, 84.0f},
                               [s, choice] { s->ChooseTarget(choice.target); });
    script.targetButtons.emplace_back(&b);
    // The first button is marked to agree with target_, which starts as Text.
    SetButtonChosen(b, i == 0);
  }
}

// The shipped families, each shown in its own face, then the fonts the user imports.
void AddFontPanel(SceneObject& panel, StudioScript& script, FontLibrary& fonts) {
  StudioScript* s = &script;
  std::vector<ListItem> items;
  for (std::string_view family : FontLibrary::kShippedFamilies) {
    FontLoadResult loaded = fonts.LoadShipped(family);
    // A family that cannot be loaded is left out of the list, and the studio opens without it.
    if (loaded) items.push_back({std::string(family), nullptr, loaded.font});
  }
  SceneObject& listObject = Place(panel, "Fonts", {0.0f, 0.0f, 600.0f, 480.0f});
  auto& list = listObject.AddComponent<ScrollList>([](ScrollList& l) { l.SetItemHeight(110.0f); });
  list.SetItems(std::move(items));
  list.SetSelectedIndex(0);
  // Added after the first entry is selected, so building the list does not change the design's
  // font.
  list.selected.AddListener([s] { s->ChooseListedFont(); });
  script.fontList = &list;
  AddButton(panel, "Import TTF", "Import .ttf", {620.0f, 0.0f, 380.0f, 110.0f},
            [s] { s->ImportFont(false); });
  AddButton(panel, "Import OTF", "Import .otf", {620.0f, 130.0f, 380.0f, 110.0f},
            [s] { s->ImportFont(true); });
  // What became of the last import, in a few words.
  SceneObject& statusObject = Place(panel, "Status", {620.0f, 270.0f, 380.0f, 210.0f});
  script.status = &statusObject.AddComponent<RichTextLabel>([](RichTextLabel& l) {
    l.SetFontSize(30.0f);
    l.SetColour(theme::kMuted);
    l.SetAlignment(TextAlignment::Left);
    l.SetWordWrap(true);
  });
}

void AddPicturePanel(SceneObject& panel, StudioScript& script) {
  StudioScript* s = &script;
  AddButton(panel, "Add picture", "Add a picture from the gallery", {0.0f, 0.0f, 1000.0f, 110.0f},
            [s] { s->AddPicture(); });
  Caption(panel, "Hint", "The picture goes behind your text, inside the design.",
          {0.0f, 140.0f, 1000.0f, 80.0f}, {.size = 32.0f, .colour = theme::kMuted});
}

}  // namespace

// Objects on the canvas are made from back to front, so moving a block also changes what covers
// what. The callbacks hold a plain pointer to the script, which sits on the same canvas as the
// controls that use it. The pointers returned do not own anything, and the effect panel comes back
// empty for the caller to fill.
Studio BuildStudio(Screen& screen, const AppAssets& assets, const StudioSpec& spec) {
  SceneObject& canvas = MakeCanvas(screen);
  SceneObject& scripts = canvas.CreateChild("Scripts");
  auto& script = scripts.AddComponent<StudioScript>();
  StudioScript* s = &script;

  // The top bar, under the banner's band.
  AddButton(
      canvas, "Back", "\u2039 Menu", {kMargin, 150.0f, 220.0f, 100.0f}, [s] { s->Back(); },
      ButtonLook::Secondary);
  Caption(
      canvas, "Title", spec.title, {280.0f, 150.0f, 760.0f, 100.0f},
      {.size = 48.0f, .colour = theme::kInk, .alignment = TextAlignment::Right, .style = FontStyle::Bold});

  // The design: a white card, the gallery picture, the text on top.
  SceneObject& design = Place(canvas, "Design", kDesignBox);
  UiImage& card = Fill(design, theme::kCard);
  SceneObject& pictureObject = Place(design, "Picture", {200.0f, 160.0f, 600.0f, 400.0f});
  auto& view = pictureObject.AddComponent<TextureView>([](TextureView& v) { v.SetColour(theme::kClear); });
  view.SetReceivesPointer(false);
  auto& opener = pictureObject.AddComponent<OpenGallery>();
  // Called between the picture and the text, so what it adds is drawn over the gallery picture and
  // under the words.
  if (spec.underText) spec.underText(design);
  SceneObject& textObject = Place(design, "Text", spec.textBox);
  RichTextLabel& text = textObject.AddComponent<RichTextLabel>([&](RichTextLabel& l) {
    l.SetText(spec.sampleText);
    l.SetFontSize(spec.textSize);
    l.SetColour(RgbaColour::White());
    l.SetCornerColours({theme::kInk, theme::kInk, theme::kInk, theme::kInk});
    l.SetAlignment(TextAlignment::Centre);
    l.SetWordWrap(false);
  });

  // The text field: typed line breaks are taken out of the design's text by the script.
  SceneObject& fieldObject = Place(canvas, "Text field", kFieldBox);
  auto& field = fieldObject.AddComponent<TextField>([&](TextField& f) {
    f.SetMultiLine(true);
    f.SetCharacterLimit(60);
    f.SetTextSize(40.0f);
    f.SetPlaceholder("Type your text");
    f.SetText(spec.sampleText);
  });
  Ref<TextField> fieldRef(&field);
  // The field already holds the sample text by now, so only later changes reach TextTyped.
  field.changed.AddListener([s, fieldRef] {
    if (TextField* f = fieldRef.get()) s->TextTyped(f->text());
  });

  // Tabs and their panels.
  constexpr const char* kTabs[] = {"Effect", "Style", "Colour", "Font", "Picture"};
  constexpr std::size_t kTabCount = std::size(kTabs);
  constexpr float kTabGap = 12.0f;
  // The gaps are taken off first and the rest is shared out. For a content width of 1000 that is
  // (1000 - 4 * 12) / 5 = 190.4, and the fifth tab ends at the right margin.
  constexpr float kTabWidth = (kContentWidth - kTabGap * (kTabCount - 1)) / kTabCount;
  std::vector<SceneObject*> panels;
  // A tab and its panel are added in the same pass, which gives them the same index for ShowPanel.
  for (std::size_t i = 0; i < kTabCount; ++i) {
    SceneObject& tab =
        AddButton(canvas, std::string("Tab ") + kTabs[i], kTabs[i],
                  {kMargin + static_cast<float>(i) * (kTabWidth + kTabGap), kTabsTop, kTabWidth, 96.0f},
                  [s, i] { s->ShowPanel(i); });
    script.tabs.emplace_back(&tab);
    SceneObject& panel = Place(canvas, std::string(kTabs[i]) + " panel", kPanelBox);
    panels.push_back(&panel);
    script.panels.emplace_back(&panel);
  }
  // These indexes follow the order of kTabs. Reordering the names without changing the numbers
  // would put controls behind the wrong tab.
  AddStylePanel(*panels[1], text);
  AddColourPanel(*panels[2], script, assets);
  AddFontPanel(*panels[3], script, Engine::Of(screen.engine()).fonts());
  AddPicturePanel(*panels[4], script);

  // Save and share.
  AddButton(
      canvas, "Save", "Save to gallery", {kMargin, kBarTop, kHalf, 120.0f}, [s] { s->Save(); },
      ButtonLook::Primary);
  AddButton(
      canvas, "Share", "Share", {kMargin + kRightColumn, kBarTop, kHalf, 120.0f}, [s] { s->Share(); },
      ButtonLook::Primary);

  // The components the scripts link, and the dialog's texts.
  auto& typed = scripts.CreateChild("Typed text").AddComponent<PlainTextLabel>();
  // Starts with the same text as the field and the design's label, so the three agree before
  // anything is typed.
  typed.SetText(spec.sampleText);
  auto& remover = scripts.AddComponent<RemoveNewlines>([&](RemoveNewlines& r) { r.legacyText = &typed; });
  SceneObject& success =
      DialogText(scripts, "Saved text", "Saved! Your design is in the gallery, in the album Logos.");
  SceneObject& failure = DialogText(
      scripts, "Not saved text",
      "Quillora could not save your design. Check that it may use the photo gallery, then try again.");
  SceneObject& okText = DialogText(scripts, "OK text", "OK");
  auto& saver = scripts.AddComponent<SaveToGallery>([&](SaveToGallery& c) {
    c.SuccessMessageObject = &success;
    c.ErrorMessageObject = &failure;
    c.OkButtonTextObject = &okText;
  });
  auto& sharer = scripts.AddComponent<share>();
  auto& back = scripts.AddComponent<Tarvelin::Go_Back>();
  auto& importer = scripts.AddComponent<FontFileImporter>();
  AdsScript& ads = AddAds(canvas, /*withOverlay=*/false, nullptr);

  // Until these links are made, the script's methods find empty references and return, so an event
  // raised during building has no effect on the design.
  script.designArea = &design;
  script.designText = &text;
  script.designCard = &card;
  script.typedText = &typed;
  script.newlines = &remover;
  script.field = &field;
  script.picture = &view;
  script.gallery = &opener;
  script.fontImporter = &importer;
  script.saver = &saver;
  script.sharer = &sharer;
  script.back = &back;
  script.ads = &ads;
  // Needs the filled tabs and panels. It leaves the effect panel showing and hides the other four,
  // which until now lie on top of each other in the same box.
  script.ShowPanel(0);
  return {&canvas, &script, &text, panels[0]};
}

}  // namespace quillora::screens
