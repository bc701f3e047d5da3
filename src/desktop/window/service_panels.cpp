/*
 * Shows what the desktop services are waiting for as panels in a private engine, and passes the
 * person's answers back. Update drives it all: it runs the engine's frame, carries out the action
 * that a click left in pressed_, then compares a text signature of the services' state with the
 * last one and rebuilds the modal panel or the ads only when it differs. Input handlers therefore
 * just fill pressed_, and never touch a service or rebuild a panel themselves. Claims,
 * ButtonCentre and ButtonLabels read what the last rebuild recorded, so they are as current as the
 * last Update.
 */
#include "desktop/window/service_panels.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "desktop/ads/simulated_ad_network.h"
#include "desktop/desktop_alert_dialogs.h"
#include "desktop/desktop_file_picker.h"
#include "desktop/desktop_gallery.h"
#include "desktop/desktop_share_sheets.h"
#include "desktop/window/panel_kit.h"
#include "engine/media/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/ui/controls/modal_panel.h"
#include "engine/ui/controls/scroll_list.h"
#include "platform/canvas.h"
#include "platform/image_texture.h"
#include "platform/log.h"
#include "platform/pointer_input.h"
#include "platform/rect_layout.h"
#include "platform/rich_text_label.h"
#include "platform/sprite.h"
#include "platform/ui_image.h"

namespace quillora {
namespace {

constexpr RgbaColour kCardColour{0.98f, 0.98f, 0.97f, 1.0f};
constexpr RgbaColour kInk{0.12f, 0.12f, 0.16f, 1.0f};
constexpr RgbaColour kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kPickerListHeight = 1000.0f;
constexpr float kPickerRowHeight = 130.0f;
// The limit passed to the gallery for one listing. Each picture listed also needs a thumbnail,
// decoded the first time it is shown.
constexpr std::size_t kMostPictures = 600;
constexpr int kThumbnailSide = 256;
// The simulated network lays ads out in density-independent pixels of a 411-wide phone.
constexpr float kAdScreenWidthDp = 411.0f;

// A picture made small enough for a thumbnail, sampled from the middle of each cell; the picture itself
// when it is small already.
std::shared_ptr<ImageTexture> Shrink(const std::shared_ptr<ImageTexture>& picture) {
  const int w = picture->width();
  const int h = picture->height();
  const int side = std::max(w, h);
  if (side <= kThumbnailSide) return picture;
  // The longer side becomes 256 and the other keeps the proportion: 1024x768 gives 256x192. A very
  // long strip such as 5000x10 would round down to height 0, hence the minimum of 1.
  const int tw = std::max(1, w * kThumbnailSide / side);
  const int th = std::max(1, h * kThumbnailSide / side);
  auto pixels = picture->GetPixels32();
  if (!pixels) return picture;
  const std::span<const RgbaColour32> from = pixels.value();
  auto small = std::make_shared<ImageTexture>(tw, th, picture->name());
  for (int y = 0; y < th; ++y) {
    for (int x = 0; x < tw; ++x) {
      // The middle of target cell x, in whole numbers: with w 1024 and tw 256, x = 0 reads column
      // 2 and x = 1 reads column 6. The result stays below w because 2x + 1 is less than 2tw.
      const std::size_t sx = static_cast<std::size_t>((2 * x + 1) * w / (2 * tw));
      const std::size_t sy = static_cast<std::size_t>((2 * y + 1) * h / (2 * th));
      small->SetPixel32(x, y, from[sy * static_cast<std::size_t>(w) + sx]);
    }
  }
  small->Apply();
  return small;
}

// A path short enough for one line: the home folder as "~", then its end only.
std::string ShortPath(const std::filesystem::path& path, std::size_t most) {
  std::string text = path.string();
  const char* home = std::getenv("HOME");
  // The home folder must end at a path separator or at the end of the text; otherwise a home of
  // "/home/a" would also shorten "/home/ab/x".
  if (home != nullptr && home[0] != '\0' && text.starts_with(home) &&
      (text.size() == std::strlen(home) || text[std::strlen(home)] == '/')) {
    text = "~" + text.substr(std::strlen(home));
  }
  if (text.size() <= most) return text;
  // Lengths are in bytes. One place is given to the ellipsis: a 50-byte path with most = 36 is cut
  // at 15 and keeps its last 35 bytes. The loop then moves forward past UTF-8 continuation bytes,
  // so the text does not begin inside a character.
  std::size_t cut = text.size() - most + 1;
  while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
  return "…" + text.substr(cut);
}

// Keeps the start of the text, at most `most` bytes, and adds the ellipsis on top of that. If the
// cut falls on the second byte of a two-byte letter, it steps back and the whole letter is
// dropped.
std::string Shorten(std::string text, std::size_t most) {
  if (text.size() <= most) return text;
  std::size_t cut = most;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
  return text.substr(0, cut) + "…";
}

}  // namespace

ServicePanels::ServicePanels(PanelServices services, int screenWidth, int screenHeight)
    : services_(std::move(services)),
      width_(static_cast<float>(screenWidth)),
      height_(static_cast<float>(screenHeight)) {
  canvas_ = &engine_.screen().CreateObject("Platform panels");
  // One canvas unit is one screen pixel, so the rectangles stored for ads can be compared directly
  // with pointer positions.
  canvas_->AddComponent<Canvas>([&](Canvas& c) { c.SetScaleFactor(1.0f); });
  canvas_->FindComponent<Canvas>()->CoverScreen({width_, height_});
  adsRoot_ = &canvas_->CreateChild("Ads");
  // Stretched over the whole canvas, so positions measured from this object's bottom-left corner
  // are screen positions. BuildAds and the recorded button rectangles depend on that.
  adsRoot_->AddComponent<RectLayout>([&](RectLayout& r) {
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetSizeRelativeToAnchors({0, 0});
  });
  picker_ = &canvas_->CreateChild("Picker").AddComponent<ModalPanel>();
  SceneObject& list = picker_->content().CreateChild("List");
  list.AddComponent<RectLayout>([](RectLayout& r) {
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetSizeRelativeToAnchors({0, 0});
  });
  list_ = &list.AddComponent<ScrollList>([](ScrollList& l) { l.SetItemHeight(kPickerRowHeight); });
  list_->selected.AddListener([this] {
    const int index = list_->selectedIndex();
    // OpenPicker resets the selection to -1, which must not count as a choice.
    if (index < 0 || static_cast<std::size_t>(index) >= choices_.size()) return;
    // The action is copied, not run: this is called during the engine's input, and the action may
    // lead to a rebuild that clears choices_ and refills the list.
    pressed_ = choices_[static_cast<std::size_t>(index)].action;
  });
  // Last, so that it is drawn over everything and hit first.
  dialog_ = &canvas_->CreateChild("Alert dialog").AddComponent<ModalPanel>();
}

ServicePanels::~ServicePanels() = default;

SceneObject& ServicePanels::Box(SceneObject& parent, std::string name, Rectangle2D rect, RgbaColour colour) {
  SceneObject& o = PlaceChild(parent, std::move(name), rect);
  o.AddComponent<UiImage>([&](UiImage& image) { image.SetColour(colour); });
  return o;
}

void ServicePanels::Text(SceneObject& parent, std::string name, Rectangle2D rect, std::string_view text,
                         float size, RgbaColour colour, TextAlignment alignment) {
  SceneObject& o = PlaceChild(parent, std::move(name), rect);
  o.AddComponent<RichTextLabel>([&](RichTextLabel& l) {
    l.SetFontSize(size);
    l.SetColour(colour);
    l.SetAlignment(alignment);
    l.SetWordWrap(true);
    l.SetText(text);
  });
}

// The rectangle is also recorded in adButtons_ and later read as screen pixels by ButtonCentre, so
// `parent` must have its bottom-left corner at the screen's, as adsRoot_ does.
void ServicePanels::AddButton(SceneObject& parent, std::string label, Rectangle2D rect,
                              std::function<void()> pressed, RgbaColour colour) {
  SceneObject& box = Box(parent, "Button " + label, rect, colour);
  box.AddComponent<ClickAction>([&](ClickAction& c) {
    // Run after the frame's input, so that the panel the button is on can go.
    c.action = [this, pressed = std::move(pressed)] { pressed_ = pressed; };
  });
  // Small enough for the label to fit on one line (the shipped font's letters are about 0.6 em wide).
  const float letters = static_cast<float>(std::max<std::size_t>(label.size(), 1));
  // The smallest of three limits. "Close" in a 260x130 box gives 48, 58.5 and 240 / 3.1 = 77, so
  // the size is 48; a longer label is held back by the third. Length is counted in bytes, at least
  // 1 to avoid dividing by zero.
  const float size = std::min({48.0f, rect.height * 0.45f, (rect.width - 20.0f) / (0.62f * letters)});
  Text(box, "Label", {0, (rect.height - size * 1.25f) * 0.5f, rect.width, size * 1.25f}, label, size, kWhite);
  adButtons_.push_back({std::move(label), rect});
}

// The order of the checks is the priority, since one modal panel shows at a time: an alert dialog
// hides a waiting picker, which comes back once no dialog is open. The count makes "dialog 1"
// differ from "dialog 2", so a newly shown dialog forces a rebuild even when another was open just
// before.
std::string ServicePanels::ModalSignature() {
  if (services_.dialogs != nullptr && services_.dialogs->openCount() > 0) {
    return fmt::format("dialog {}", services_.dialogs->shown().size());
  }
  if (services_.gallery != nullptr && services_.gallery->openSelection()) return "gallery";
  if (services_.filePicker != nullptr && services_.filePicker->openPickTypes()) {
    // The folder is part of the signature, so opening a folder or going up makes Update rebuild
    // the list. At the places it is empty, the same text as before browser_ exists, so creating
    // the browser causes no second rebuild.
    return fmt::format("fonts {}", browser_ ? browser_->folder().string() : "");
  }
  if (services_.shareSheets != nullptr && services_.shareSheets->openSheet()) return "share";
  return {};
}

// Covers the id and position of visible ads and the id of the full-screen one. Hiding, moving or
// replacing an ad changes the text and so has the ads rebuilt; a hidden ad adds nothing.
std::string ServicePanels::AdsSignature() const {
  if (services_.ads == nullptr) return {};
  std::string s;
  for (AdFormat format : {AdFormat::Banner, AdFormat::NativeOverlay}) {
    for (const AdRecord& ad : services_.ads->LiveAds(format)) {
      if (ad.visible) s += fmt::format("{}:{}@{},{};", AdFormatName(format), ad.id, ad.x, ad.y);
    }
  }
  if (const auto full = services_.ads->FullScreenAd()) s += fmt::format("full:{}", full->id);
  return s;
}

bool ServicePanels::Update() {
  // The pointer's input first: a button pressed in this frame acts in it, so that the panels are up to
  // date with the services before the window routes the next press.
  engine_.RunFrame();
  bool changed = false;
  if (pressed_) {
    auto pressed = std::move(pressed_);
    // Cleared before the call, because a moved-from std::function has no defined content, and so
    // that anything queued during the call is kept for the next Update.
    pressed_ = nullptr;
    pressed();
    changed = true;
  }
  std::string modal = ModalSignature();
  // Dropped only when no modal is left, so a font pick interrupted by an alert dialog returns to
  // the same folder, while a pick made after all panels have gone starts at the places again.
  if (modal.empty() && browser_) browser_.reset();
  if (modal != modalSignature_) {
    // Stored first, because BuildModal reads modalSignature_ to decide which panel to open.
    modalSignature_ = std::move(modal);
    BuildModal();
    changed = true;
  }
  std::string ads = AdsSignature();
  if (ads != adsSignature_) {
    adsSignature_ = std::move(ads);
    // From last to first, so that removing a child does not shift those still to be visited.
    for (std::size_t i = adsRoot_->childCount(); i-- > 0;) DestroyObject(adsRoot_->child(i));
    // These three describe the objects just destroyed and are refilled by BuildAds. Left as they
    // were, Claims would go on taking presses meant for the app.
    adButtons_.clear();
    adAreas_.clear();
    fullScreenAd_ = false;
    BuildAds(*adsRoot_);
    changed = true;
  }
  if (changed) engine_.RunFrame();  // the new objects laid out before they are drawn or hit
  return changed;
}

// Closes whatever is open, then opens the panel named by the start of the signature. An empty
// signature matches no branch, which is how an answered panel disappears.
void ServicePanels::BuildModal() {
  modalKind_.clear();
  dialogButtons_.clear();
  // A panel whose own button was pressed has closed itself already, but one whose list row was
  // chosen is still open.
  if (dialog_->isOpen()) dialog_->Close();
  if (picker_->isOpen()) picker_->Close();
  choices_.clear();
  if (modalSignature_.starts_with("dialog")) {
    modalKind_ = "dialog";
    BuildDialog();
  } else if (modalSignature_.starts_with("gallery")) {
    modalKind_ = "gallery";
    BuildGallery();
  } else if (modalSignature_.starts_with("fonts")) {
    modalKind_ = "fonts";
    BuildFonts();
  } else if (modalSignature_.starts_with("share")) {
    modalKind_ = "share";
    BuildShare();
  }
}

void ServicePanels::BuildDialog() {
  const std::vector<ShownAlertDialog> shown = services_.dialogs->shown();
  const auto open =
      std::find_if(shown.begin(), shown.end(), [](const ShownAlertDialog& d) { return d.open; });
  if (open == shown.end()) return;
  dialog_->Open(open->title, open->message);
  for (std::size_t i = 0; i < open->buttons.size(); ++i) {
    // The panel closes itself; the dialog's service hears of the press once the frame's input is done.
    dialog_->AddButton(open->buttons[i],
                       [this, i] { pressed_ = [this, i] { services_.dialogs->PressButton(i); }; });
  }
  // Kept in the order the buttons were added, as ButtonCentre pairs label i with the panel's
  // button i.
  dialogButtons_ = open->buttons;
}

std::shared_ptr<ImageTexture> ServicePanels::Thumbnail(const std::filesystem::path& picture) {
  if (auto found = thumbnails_.find(picture); found != thumbnails_.end()) return found->second;
  auto texture = std::make_shared<ImageTexture>(1, 1, picture.filename().string());
  std::shared_ptr<ImageTexture> small;
  if (const TextureStatus status = LoadImageFile(picture, *texture); status) {
    small = Shrink(texture);
  } else {
    LogError(fmt::format("Gallery picker: {}", status.error().message));
  }
  // A failed load is stored as null too, so a broken picture is tried and logged once rather than
  // at each opening of the gallery.
  thumbnails_[picture] = small;
  return small;
}

// Row i of the list must stand for choices_[i], since the selection listener looks actions up by
// index. The rows are therefore made in the same loop order, before `choices` is moved away.
void ServicePanels::OpenPicker(std::string_view title, std::string_view message,
                               std::vector<Choice> choices) {
  picker_->Open(title, message);
  picker_->SetContentHeight(kPickerListHeight);
  std::vector<ListItem> items;
  for (const Choice& c : choices) items.push_back({c.label, c.thumbnail, nullptr});
  choices_ = std::move(choices);
  list_->SetItems(std::move(items));
  list_->SetSelectedIndex(-1);
  // The list object is reused, so without this a new folder would open at the scroll position of
  // the last one.
  list_->SetScrollOffset(0.0f);
}

// Adds the label and the button together, so that both have the same index for ButtonCentre. The
// builders clear pickerButtons_ before they call OpenPicker and this.
void ServicePanels::AddPickerButton(std::string label, std::function<void()> action, bool cancel) {
  pickerButtons_.push_back(label);
  // The panel closes itself; what the button means runs once the frame's input is done.
  picker_->AddButton(
      label, [this, action = std::move(action)] { pressed_ = action; },
      cancel ? ModalButtonRole::Cancel : ModalButtonRole::Default);
}

void ServicePanels::BuildGallery() {
  std::vector<Choice> choices;
  for (const std::filesystem::path& picture : services_.gallery->Pictures(kMostPictures)) {
    const std::string album = picture.parent_path().filename().string();
    // ButtonCentre compares with this shortened text, so a scripted run has to name the row as it
    // is shown. The path is copied into the action, which runs long after the loop.
    choices.push_back({Shorten(album + " / " + picture.filename().string(), 30), Thumbnail(picture),
                       [this, picture] { services_.gallery->AnswerSelection({picture}); }});
  }
  // Worked out before OpenPicker takes `choices`, which would leave nothing to test.
  const std::string message = choices.empty() ? fmt::format("There are no pictures in {} yet.",
                                                            ShortPath(services_.gallery->root(), 60))
                                              : std::string();
  pickerButtons_.clear();
  OpenPicker("Choose a picture", message, std::move(choices));
  AddPickerButton(
      "Cancel", [this] { services_.gallery->AnswerSelection({}); }, true);
}

void ServicePanels::BuildFonts() {
  const auto types = services_.filePicker->openPickTypes();
  if (!types) return;
  // Created once for a pick and kept through its rebuilds, because it holds the folder the person
  // has reached.
  if (!browser_) {
    std::vector<std::string> extensions;
    for (std::string_view extension : {".ttf", ".otf", ".ttc", ".woff", ".woff2"}) {
      // An extension is accepted only if its file type is among those asked for. If none is, the
      // browser lists folders alone.
      const auto type = services_.filePicker->FileTypeForExtension(extension);
      if (type && std::find(types->begin(), types->end(), *type) != types->end()) {
        extensions.emplace_back(extension);
      }
    }
    browser_.emplace(services_.fontFolders, std::move(extensions));
  }
  std::vector<Choice> choices;
  // Each action holds its own copy of the entry, since opening a folder replaces the browser's
  // entries.
  for (const FileBrowser::Entry& entry : browser_->entries()) {
    choices.push_back(
        {browser_->atPlaces() ? ShortPath(entry.path, 36) : Shorten(entry.label, 40), nullptr, [this, entry] {
           if (entry.folder) {
             browser_->Open(entry.path);
           } else {
             services_.filePicker->AnswerPick(entry.path);
           }
         }});
  }
  std::string message =
      browser_->atPlaces() ? std::string("Font folders") : ShortPath(browser_->folder(), 40);
  // A read error takes the place of the folder's path. The "no font files" line appears only if
  // the folder has neither sub-folders nor matching files to list.
  if (!browser_->error().empty()) {
    message = browser_->error();
  } else if (!browser_->atPlaces() && choices.empty()) {
    message += "\nNo font files here.";
  }
  pickerButtons_.clear();
  OpenPicker("Choose a font file", message, std::move(choices));
  AddPickerButton(
      "Cancel", [this] { services_.filePicker->AnswerPick(std::nullopt); }, true);
  // Up does nothing at the places, so the button is left out there.
  if (!browser_->atPlaces())
    AddPickerButton(
        "Up", [this] { browser_->Up(); }, false);
}

void ServicePanels::BuildShare() {
  const auto sheet = services_.shareSheets->openSheet();
  if (!sheet) return;
  // A sheet without pictures is a text share; only that kind can go to the clipboard, and only
  // when a clipboard function was supplied.
  const bool text = sheet->pictures == 0;
  std::vector<Choice> choices;
  for (const auto& [name, folder] : services_.shareFolders) {
    choices.push_back({"Save into " + name, nullptr, [this, folder = folder] {
                         services_.shareSheets->AnswerShare({ShareChoice::Target::Folder, folder, nullptr});
                       }});
  }
  if (text && services_.clipboard) {
    choices.push_back(
        {"Copy to the clipboard", nullptr, [this] {
           services_.shareSheets->AnswerShare({ShareChoice::Target::Clipboard, {}, services_.clipboard});
         }});
  }
  const std::string what =
      text ? Shorten(sheet->text, 120)
           : fmt::format("{} picture{}", sheet->pictures, sheet->pictures == 1 ? "" : "s");
  pickerButtons_.clear();
  OpenPicker("Share", what, std::move(choices));
  AddPickerButton(
      "Cancel",
      [this] {
        services_.shareSheets->AnswerShare({ShareChoice::Target::Cancel, {}, nullptr});
      },
      true);
}

void ServicePanels::BuildAds(SceneObject& root) {
  if (services_.ads == nullptr) return;
  SimulatedAdNetwork& ads = *services_.ads;
  // Screen pixels for one density-independent pixel: on a screen 1080 wide about 2.63, which makes
  // a banner 50 high about 131 pixels.
  const float px = width_ / kAdScreenWidthDp;
  for (const AdRecord& banner : ads.LiveAds(AdFormat::Banner)) {
    if (!banner.visible) continue;
    // A width of zero or less means the full screen width. Narrower banners are centred by the
    // rectangle below, where y counts upwards, so a top banner starts at height_ - h.
    const float w = banner.size.width > 0 ? static_cast<float>(banner.size.width) * px : width_;
    const float h = std::max(40.0f, static_cast<float>(banner.size.height) * px);
    const bool bottom = banner.position == AdScreenPosition::Bottom;
    const Rectangle2D rect{(width_ - w) * 0.5f, bottom ? 0.0f : height_ - h, w, h};
    SceneObject& box = Box(root, "Banner", rect, {0.99f, 0.93f, 0.70f, 1.0f});
    Text(box, "Label", {20, (h - 50) * 0.5f, w - 40, 50}, "Ad · simulated banner · tap to visit", 34, kInk);
    // The click runs after this loop has ended, so it carries the id and not a reference to the
    // record.
    const std::uint64_t id = banner.id;
    box.AddComponent<ClickAction>([&](ClickAction& c) {
      c.action = [this, id] { pressed_ = [this, id] { services_.ads->ClickAd(AdFormat::Banner, id); }; };
    });
    adAreas_.push_back(rect);
  }
  for (const AdRecord& native : ads.LiveAds(AdFormat::NativeOverlay)) {
    if (!native.visible) continue;
    // Only the "medium" template gets the tall box; any other template, or no style at all, gets
    // the 100-high one.
    const bool medium = native.style && native.style->templateId == "medium";
    const float w = std::min(width_, 360.0f * px);
    const float h = (medium ? 300.0f : 100.0f) * px;
    // The SDK places the overlay by its top-left corner in pixels from the screen's top-left corner.
    const Rectangle2D rect{static_cast<float>(native.x), height_ - static_cast<float>(native.y) - h, w, h};
    const RgbaColour background = native.style ? native.style->mainBackgroundColor : kCardColour;
    // The style's alpha is ignored and the box is drawn opaque.
    SceneObject& box = Box(root, "Native overlay", rect, {background.r, background.g, background.b, 1.0f});
    const RgbaColour ink =
        native.style && native.style->primaryText ? native.style->primaryText->textColor : kInk;
    Text(box, "Label", {20, h - 80, w - 40, 60}, "Ad · simulated native ad", 40, {ink.r, ink.g, ink.b, 1.0f});
    const std::uint64_t id = native.id;
    box.AddComponent<ClickAction>([&](ClickAction& c) {
      c.action = [this, id] {
        pressed_ = [this, id] { services_.ads->ClickAd(AdFormat::NativeOverlay, id); };
      };
    });
    adAreas_.push_back(rect);
  }
  if (const auto full = ads.FullScreenAd()) {
    // Makes Claims take every point, so no press reaches the app beneath the ad.
    fullScreenAd_ = true;
    SceneObject& box = Box(root, "Full-screen ad", {0, 0, width_, height_}, {0.10f, 0.14f, 0.22f, 1.0f});
    box.AddComponent<ClickAction>([&](ClickAction& c) {
      c.action = [this] { pressed_ = [this] { services_.ads->ClickFullScreenAd(); }; };
    });
    Text(box, "Kind", {60, height_ * 0.55f, width_ - 120, 100},
         full->format == AdFormat::AppOpen ? "Welcome back" : "Advertisement", 72, kWhite);
    Text(box, "Line", {60, height_ * 0.45f, width_ - 120, 80}, "A simulated ad. Tap it to visit.", 44,
         {0.8f, 0.85f, 0.95f, 1.0f});
    // Added to the root after the ad's box, so it lies above the box and a press on it closes the
    // ad instead of visiting it.
    AddButton(root, "Close", {width_ - 300, height_ - 180, 260, 130},
              [this] { services_.ads->DismissFullScreenAd(); }, {0.30f, 0.30f, 0.36f, 1.0f});
  }
}

bool ServicePanels::Claims(Vector2D point) const {
  if (!modalKind_.empty() || fullScreenAd_) return true;
  return std::any_of(adAreas_.begin(), adAreas_.end(),
                     [&](const Rectangle2D& r) { return r.Contains(point); });
}

bool ServicePanels::empty() const {
  return modalKind_.empty() && adsRoot_->childCount() == 0;
}

std::optional<Vector2D> ServicePanels::ButtonCentre(std::string_view label) const {
  for (std::size_t i = 0; i < dialogButtons_.size() && i < dialog_->buttonCount(); ++i) {
    if (dialogButtons_[i] == label) return ScreenRectOf(dialog_->button(i).sceneObject()).center();
  }
  // The picker's buttons are tried before its rows, so a row that shares a button's label is not
  // the one found. The second bound keeps the index within the buttons the panel really has.
  for (std::size_t i = 0; i < pickerButtons_.size() && i < picker_->buttonCount(); ++i) {
    if (pickerButtons_[i] == label) return ScreenRectOf(picker_->button(i).sceneObject()).center();
  }
  if (picker_->isOpen()) {
    // Although the method is const, looking up a row can scroll the list, and the position
    // returned holds for that scroll offset.
    const Rectangle2D area = ScreenRectOf(list_->sceneObject());
    for (std::size_t i = 0; i < choices_.size(); ++i) {
      if (choices_[i].label != label) continue;
      // Scrolled into view first, as a person scrolls to the row they want.
      list_->ScrollIntoView(i);
      // Rows run down from the top edge while y counts up, and scrolling lifts them: with yMax
      // 1400, rows 130 high and offset 60, row 2 is centred at 1400 - 325 + 60 = 1135.
      const float y =
          area.yMax() - (static_cast<float>(i) + 0.5f) * list_->itemHeight() + list_->scrollOffset();
      return Vector2D{area.x + area.width * 0.5f, y};
    }
  }
  for (const Button& b : adButtons_) {
    if (b.label == label) return b.rect.center();
  }
  return std::nullopt;
}

std::vector<std::string> ServicePanels::ButtonLabels() const {
  std::vector<std::string> labels = dialogButtons_;
  if (picker_->isOpen()) {
    for (const Choice& c : choices_) labels.push_back(c.label);
    labels.insert(labels.end(), pickerButtons_.begin(), pickerButtons_.end());
  }
  // Only controls made by AddButton are listed; the clickable area of an ad itself has no label
  // here.
  for (const Button& b : adButtons_) labels.push_back(b.label);
  return labels;
}

void ServicePanels::DrawOver(Renderer& renderer) {
  struct Walk {
    Renderer& renderer;
    // One buffer shared by the whole recursion. That works because an object's components are all
    // drawn before Draw goes on to its children, which overwrite it.
    std::vector<UiBehaviour*> components;
    void Draw(SceneObject& object) {
      // Skips the object with everything below it. Otherwise parents are drawn before children and
      // siblings in order, so later ones end up on top.
      if (!object.alive() || !object.activeSelf()) return;
      object.FindComponents<UiBehaviour>(components);
      for (UiBehaviour* component : components) {
        // Tested before the general graphic case, so that a label takes the text path even if it
        // is a UiGraphic as well.
        if (const auto* label = dynamic_cast<const RichTextLabel*>(component)) {
          renderer.DrawLabel(*label);
        } else if (const auto* graphic = dynamic_cast<const UiGraphic*>(component)) {
          renderer.DrawGraphic(*graphic);
        }
      }
      for (std::size_t i = 0; i < object.childCount(); ++i) Draw(object.child(i));
    }
  } walk{renderer, {}};
  walk.Draw(*canvas_);
}

}  // namespace quillora
