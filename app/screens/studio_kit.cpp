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
  if (requested_ || !IsAlive(consent) || !consent->ReadytoShowAds.load(std::memory_order_acquire)) return;
  requested_ = true;
  if (AdController* ad = banner.get()) {
    ad->LoadLargeBannerAd();
    ad->LoadInterstitialAd();
  }
  if (AppOpenAdController* ad = appOpen.get()) ad->LoadAd();
  if (Tarvelin::NativeOverlayAdController* ad = overlay.get()) ad->LoadAd();
}

void AdsScript::ShowInterstitialIfReady() {
  if (!IsAlive(consent) || !consent->ReadytoShowAds.load(std::memory_order_acquire)) return;
  if (AdController* ad = banner.get()) ad->ShowInterstitialAd();
}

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

// --- Stepper ---------------------------------------------------------------------------------------------

SceneObject& AddStepper(SceneObject& parent, std::string name, std::string_view title, Box box, float min,
                        float max, float step, float value, std::function<void(float)> onChange,
                        int decimals) {
  SceneObject& row = Place(parent, std::move(name), box);
  const float button = 80.0f;
  const float valueWidth = 110.0f;
  const float titleWidth = box.w - 2.0f * button - valueWidth - 10.0f;
  Caption(row, "Title", title, {0.0f, 0.0f, titleWidth, box.h},
          {.size = 32.0f, .colour = theme::kInk, .alignment = TextAlignment::Left});
  RichTextLabel& shown = Caption(row, "Value", fmt::format("{:.{}f}", value, decimals),
                                 {titleWidth + button, 0.0f, valueWidth, box.h}, {.size = 34.0f});
  struct State {
    float value;
  };
  auto state = std::make_shared<State>(State{value});
  Ref<RichTextLabel> caption(&shown);
  auto change = [state, caption, min, max, decimals, onChange = std::move(onChange)](float delta) {
    const float next = std::clamp(state->value + delta, min, max);
    if (next == state->value) return;
    state->value = next;
    if (RichTextLabel* c = caption.get()) c->SetText(fmt::format("{:.{}f}", next, decimals));
    if (onChange) onChange(next);
  };
  AddButton(row, "Less", "\u2212", {titleWidth, 0.0f, button, box.h}, [change, step] { change(-step); });
  AddButton(row, "More", "+", {titleWidth + button + valueWidth, 0.0f, button, box.h},
            [change, step] { change(step); });
  return row;
}

// --- The studio's script ---------------------------------------------------------------------------------

StudioScript::StudioScript() = default;
StudioScript::~StudioScript() = default;

const FieldTable& StudioScript::publicFields() const {
  static const FieldTable table{PublicField<&StudioScript::PickedColour>("PickedColour")};
  return table;
}

void StudioScript::SetStatus(std::string_view text) {
  if (RichTextLabel* label = status.get()) label->SetText(text);
}

void StudioScript::TextTyped(std::string_view text) {
  PlainTextLabel* typed = typedText.get();
  if (typed == nullptr) return;
  typed->SetText(text);
  if (RemoveNewlines* remover = newlines.get()) remover->RemoveThem();
  if (RichTextLabel* label = designText.get()) label->SetText(typed->text());
}

void StudioScript::ShowPanel(std::size_t index) {
  for (std::size_t i = 0; i < panels.size(); ++i) {
    if (SceneObject* panel = panels[i].get()) panel->SetObjectActive(i == index);
  }
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    if (SceneObject* tab = tabs[i].get()) SetButtonChosen(*tab, i == index);
  }
}

void StudioScript::ChooseShippedFont(std::string_view family) {
  RichTextLabel* label = designText.get();
  if (label == nullptr) return;
  FontLoadResult loaded = Engine::Of(engine()).fonts().LoadShipped(family);
  if (!loaded) {
    LogError(
        fmt::format("The font '{}' cannot be used: {}", family, loaded.error ? loaded.error->message : ""));
    return;
  }
  label->SetFont(loaded.font);
  for (const Ref<SceneObject>& button : fontButtons) {
    if (SceneObject* b = button.get()) SetButtonChosen(*b, b->name() == "Font " + std::string(family));
  }
}

void StudioScript::ImportFont(bool openType) {
  FontFileImporter* importer = fontImporter.get();
  if (importer == nullptr) return;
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

void StudioScript::OnFontPicked() {
  FontFileImporter* importer = fontImporter.get();
  RichTextLabel* label = designText.get();
  // The importer keeps its last path and fires on a cancel too: only a new path is a new font.
  if (importer == nullptr || label == nullptr || importer->FontPath.empty() ||
      importer->FontPath == loadedPath_)
    return;
  loadedPath_ = importer->FontPath;
  FontLoadResult loaded = Engine::Of(engine()).fonts().LoadFile(importer->FontPath);
  if (!loaded) {
    LogError(loaded.error ? loaded.error->message : "The font file cannot be read.");
    SetStatus("That file is not a font Quillora can read; the font is unchanged.");
    return;
  }
  importedFont_ = loaded.font;
  label->SetFont(loaded.font);
  SetStatus(fmt::format("Font \"{}\" imported.", loaded.font->familyName()));
  for (const Ref<SceneObject>& button : fontButtons) {
    if (SceneObject* b = button.get()) SetButtonChosen(*b, false);
  }
}

void StudioScript::AddPicture() {
  if (OpenGallery* opener = gallery.get()) {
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
  const float scale =
      std::min(maxW / static_cast<float>(texture.width()), maxH / static_cast<float>(texture.height()));
  if (RectLayout* layout = view->rectLayout()) {
    layout->SetSizeRelativeToAnchors(
        {static_cast<float>(texture.width()) * scale, static_cast<float>(texture.height()) * scale});
  }
  view->SetColour(theme::kCard);
}

void StudioScript::ChooseTarget(ColourTarget target) {
  target_ = target;
  for (std::size_t i = 0; i < targetButtons.size(); ++i) {
    if (SceneObject* b = targetButtons[i].get()) SetButtonChosen(*b, i == static_cast<std::size_t>(target));
  }
}

void StudioScript::ApplyPickedColour() {
  if (ColorPickerEvents* events = pickerEvents.get()) events->PUBLIC_SetColor_Script(this, "PickedColour");
  RichTextLabel* label = designText.get();
  if (label == nullptr) return;
  RgbaColour colour = PickedColour;
  colour.a = 1.0f;
  std::array<RgbaColour, 4> corners = label->cornerColours();
  switch (target_) {
    case ColourTarget::Text:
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
      label->SetOutline(colour, std::max(label->outlineWidth(), 0.1f));
      return;
    case ColourTarget::Background:
      if (ColorPickerEvents* events = pickerEvents.get()) events->PUBLIC_SetColor(designCard);
      return;
  }
  label->SetCornerColours(corners);
}

std::shared_ptr<ImageTexture> StudioScript::CaptureDesign() {
  SceneObject* area = designArea.get();
  if (area == nullptr) return nullptr;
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
  design->Apply();
  return design;
}

bool StudioScript::CaptureInto(Ref<ImageTexture>& slot, std::shared_ptr<ImageTexture>& keep) {
  keep = CaptureDesign();
  slot = keep.get();
  return keep != nullptr;
}

void StudioScript::Save() {
  if (SaveToGallery* saving = saver.get(); saving != nullptr && CaptureInto(saving->Picture, saved_))
    saving->SavePicToGallery();
}

void StudioScript::Share() {
  if (share* sharing = sharer.get(); sharing != nullptr && CaptureInto(sharing->screenshot, shared_))
    sharing->ShareImage();
}

void StudioScript::Back() {
  if (AdsScript* a = ads.get()) a->ShowInterstitialIfReady();
  if (Tarvelin::Go_Back* goBack = back.get()) goBack->MainScene();
}

void StudioScript::OnFrame() {
  // The gallery answers in a later frame: once the picture is on its view, fit it to the design.
  if (const OpenGallery* opener = gallery.get(); opener != nullptr && opener->Done && !pictureShown_) {
    pictureShown_ = true;
    if (pictureArrived) {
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
constexpr float kHalf = 490.0f;
constexpr float kRightColumn = 510.0f;

void AddStylePanel(SceneObject& panel, StudioScript& script, RichTextLabel& text) {
  Ref<RichTextLabel> label(&text);
  StudioScript* s = &script;
  struct FamilyChoice {
    const char* family;
    const char* shown;
  };
  constexpr FamilyChoice kFamilies[] = {
      {"DejaVu Sans", "Sans"}, {"DejaVu Serif", "Serif"}, {"DejaVu Sans Mono", "Mono"}};
  for (int i = 0; i < 3; ++i) {
    const std::string family = kFamilies[i].family;
    SceneObject& b = AddButton(panel, "Font " + family, kFamilies[i].shown,
                               {static_cast<float>(i) * 340.0f, 0.0f, 320.0f, kRow},
                               [s, family] { s->ChooseShippedFont(family); });
    script.fontButtons.emplace_back(&b);
    SetButtonChosen(b, i == 0);
  }

  const float y = kRowStep;
  auto styleButton = [&](std::string name, FontStyle bit, float x) {
    SceneObject& button = AddButton(panel, name, name, {x, y, 180.0f, kRow}, nullptr);
    SetButtonAction(button, [label, bit, &button] {
      RichTextLabel* l = label.get();
      if (l == nullptr) return;
      const auto bits = static_cast<std::uint8_t>(static_cast<std::uint8_t>(l->fontStyle()) ^
                                                  static_cast<std::uint8_t>(bit));
      l->SetFontStyle(static_cast<FontStyle>(bits));
      SetButtonChosen(button, (bits & static_cast<std::uint8_t>(bit)) != 0);
    });
  };
  styleButton("Bold", FontStyle::Bold, 0.0f);
  styleButton("Italic", FontStyle::Italic, 200.0f);
  struct AlignmentChoice {
    const char* name;
    TextAlignment alignment;
  };
  constexpr AlignmentChoice kAlignments[] = {
      {"Left", TextAlignment::Left}, {"Centre", TextAlignment::Centre}, {"Right", TextAlignment::Right}};
  auto group = std::make_shared<std::vector<Ref<SceneObject>>>();
  for (int i = 0; i < 3; ++i) {
    const AlignmentChoice choice = kAlignments[i];
    SceneObject& button = AddButton(panel, std::string("Align ") + choice.name, choice.name,
                                    {420.0f + static_cast<float>(i) * 195.0f, y, 185.0f, kRow}, nullptr);
    group->emplace_back(&button);
    SetButtonAction(button, [label, group, choice, &button] {
      if (RichTextLabel* l = label.get()) l->SetAlignment(choice.alignment);
      for (const Ref<SceneObject>& b : *group) {
        if (SceneObject* other = b.get()) SetButtonChosen(*other, other == &button);
      }
    });
    SetButtonChosen(button, choice.alignment == text.alignment());
  }

  auto with = [label](auto apply) {
    return [label, apply](float value) {
      if (RichTextLabel* l = label.get()) apply(*l, value);
    };
  };
  AddStepper(panel, "Size", "Size", {0.0f, 2 * kRowStep, kHalf, kRow}, 24.0f, 200.0f, 8.0f, text.fontSize(),
             with([](RichTextLabel& l, float v) { l.SetFontSize(v); }));
  AddStepper(panel, "Outline", "Outline", {kRightColumn, 2 * kRowStep, kHalf, kRow}, 0.0f, 1.0f, 0.1f,
             text.outlineWidth(), with([](RichTextLabel& l, float v) { l.SetOutline(l.outlineColour(), v); }),
             1);
  AddStepper(panel, "Letter gap", "Letter gap", {0.0f, 3 * kRowStep, kHalf, kRow}, -20.0f, 60.0f, 5.0f,
             text.characterSpacing(), with([](RichTextLabel& l, float v) { l.SetCharacterSpacing(v); }));
  AddStepper(panel, "Word gap", "Word gap", {kRightColumn, 3 * kRowStep, kHalf, kRow}, -20.0f, 100.0f, 10.0f,
             text.wordSpacing(), with([](RichTextLabel& l, float v) { l.SetWordSpacing(v); }));
  AddStepper(panel, "Margins", "Margins", {0.0f, 4 * kRowStep, kHalf, kRow}, 0.0f, 200.0f, 20.0f,
             text.margins().x, with([](RichTextLabel& l, float v) {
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
    layout->SetPivot({0.0f, 0.0f});
    layout->SetAnchoredPosition({0.0f, -kPaletteH});
  }
  palette.AddComponent<UiImage>([&](UiImage& image) { image.SetSprite(assets.paletteSprite); });
  // After the palette, so that it is drawn above it.
  SceneObject& marker = Place(panel, "Marker", {0.0f, 0.0f, 28.0f, 28.0f});
  Fill(marker, theme::kInk).SetReceivesPointer(false);
  auto& picker = palette.AddComponent<ColorPicker>([&](ColorPicker& p) {
    p.TextureSource = assets.palette.get();
    p.Pointer = marker.FindComponent<UiImage>();
    p.IncludeAlphaChannel = false;
    p.ShowHidePointerOnDragDrop = false;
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
    SetButtonChosen(b, i == 0);
  }
}

void AddImportPanel(SceneObject& panel, StudioScript& script) {
  StudioScript* s = &script;
  AddButton(panel, "Import TTF", "Import a font (.ttf)", {0.0f, 0.0f, kHalf, 110.0f},
            [s] { s->ImportFont(false); });
  AddButton(panel, "Import OTF", "Import a font (.otf)", {kRightColumn, 0.0f, kHalf, 110.0f},
            [s] { s->ImportFont(true); });
  AddButton(panel, "Add picture", "Add a picture from the gallery", {0.0f, 140.0f, 1000.0f, 110.0f},
            [s] { s->AddPicture(); });
  RichTextLabel& status =
      Caption(panel, "Status", "", {0.0f, 300.0f, 1000.0f, 80.0f}, {.size = 32.0f, .colour = theme::kMuted});
  script.status = &status;
}

}  // namespace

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
  field.changed.AddListener([s, fieldRef] {
    if (TextField* f = fieldRef.get()) s->TextTyped(f->text());
  });

  // Tabs and their panels.
  constexpr const char* kTabs[] = {"Effect", "Style", "Colour", "Add"};
  std::vector<SceneObject*> panels;
  for (int i = 0; i < 4; ++i) {
    const std::size_t index = static_cast<std::size_t>(i);
    SceneObject& tab = AddButton(canvas, std::string("Tab ") + kTabs[i], kTabs[i],
                                 {kMargin + static_cast<float>(i) * 253.0f, kTabsTop, 241.0f, 96.0f},
                                 [s, index] { s->ShowPanel(index); });
    script.tabs.emplace_back(&tab);
    SceneObject& panel = Place(canvas, std::string(kTabs[i]) + " panel", kPanelBox);
    panels.push_back(&panel);
    script.panels.emplace_back(&panel);
  }
  AddStylePanel(*panels[1], script, text);
  AddColourPanel(*panels[2], script, assets);
  AddImportPanel(*panels[3], script);

  // Save and share.
  AddButton(
      canvas, "Save", "Save to gallery", {kMargin, kBarTop, kHalf, 120.0f}, [s] { s->Save(); },
      ButtonLook::Primary);
  AddButton(
      canvas, "Share", "Share", {kMargin + kRightColumn, kBarTop, kHalf, 120.0f}, [s] { s->Share(); },
      ButtonLook::Primary);

  // The components the scripts link, and the dialog's texts.
  auto& typed = scripts.CreateChild("Typed text").AddComponent<PlainTextLabel>();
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
  script.ShowPanel(0);
  return {&canvas, &script, &text, panels[0]};
}

}  // namespace quillora::screens
