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
constexpr RgbaColour kQuietInk{0.38f, 0.38f, 0.44f, 1.0f};
constexpr RgbaColour kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr RgbaColour kCancel{0.55f, 0.55f, 0.60f, 1.0f};
constexpr int kGalleryColumns = 3;
constexpr int kGalleryRows = 3;
constexpr int kFontRows = 9;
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
  const int tw = std::max(1, w * kThumbnailSide / side);
  const int th = std::max(1, h * kThumbnailSide / side);
  auto pixels = picture->GetPixels32();
  if (!pixels) return picture;
  const std::span<const RgbaColour32> from = pixels.value();
  auto small = std::make_shared<ImageTexture>(tw, th, picture->name());
  for (int y = 0; y < th; ++y) {
    for (int x = 0; x < tw; ++x) {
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
  if (home != nullptr && home[0] != '\0' && text.starts_with(home) &&
      (text.size() == std::strlen(home) || text[std::strlen(home)] == '/')) {
    text = "~" + text.substr(std::strlen(home));
  }
  if (text.size() <= most) return text;
  std::size_t cut = text.size() - most + 1;
  while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
  return "…" + text.substr(cut);
}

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
  canvas_->AddComponent<Canvas>([&](Canvas& c) { c.SetScaleFactor(1.0f); });
  canvas_->FindComponent<Canvas>()->CoverScreen({width_, height_});
  adsRoot_ = &canvas_->CreateChild("Ads");
  adsRoot_->AddComponent<RectLayout>([&](RectLayout& r) {
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetSizeRelativeToAnchors({0, 0});
  });
  modalRoot_ = &canvas_->CreateChild("Modal");
  modalRoot_->AddComponent<RectLayout>([&](RectLayout& r) {
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetSizeRelativeToAnchors({0, 0});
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

void ServicePanels::AddButton(SceneObject& parent, std::string label, Rectangle2D rect,
                              std::function<void()> pressed, RgbaColour colour) {
  SceneObject& box = Box(parent, "Button " + label, rect, colour);
  box.AddComponent<ClickAction>([&](ClickAction& c) {
    // Run after the frame's input, so that the panel the button is on can go.
    c.action = [this, pressed = std::move(pressed)] { pressed_ = pressed; };
  });
  // Small enough for the label to fit on one line (the shipped font's letters are about 0.6 em wide).
  const float letters = static_cast<float>(std::max<std::size_t>(label.size(), 1));
  const float size = std::min({48.0f, rect.height * 0.45f, (rect.width - 20.0f) / (0.62f * letters)});
  Text(box, "Label", {0, (rect.height - size * 1.25f) * 0.5f, rect.width, size * 1.25f}, label, size, kWhite);
  (&parent == modalRoot_ || parent.parent() == modalRoot_ ? modalButtons_ : adButtons_)
      .push_back({std::move(label), rect});
}

Rectangle2D ServicePanels::Card(SceneObject& parent, float height) {
  Box(parent, "Dim", {0, 0, width_, height_}, {0.0f, 0.0f, 0.0f, 0.55f});
  const float w = width_ * 0.86f;
  const Rectangle2D card{(width_ - w) * 0.5f, (height_ - height) * 0.5f, w, height};
  Box(parent, "Card", card, kCardColour);
  return card;
}

std::string ServicePanels::ModalSignature() {
  if (services_.dialogs != nullptr && services_.dialogs->openCount() > 0) {
    return fmt::format("dialog {}", services_.dialogs->shown().size());
  }
  if (services_.gallery != nullptr && services_.gallery->openSelection())
    return fmt::format("gallery {}", page_);
  if (services_.filePicker != nullptr && services_.filePicker->openPickTypes()) {
    return fmt::format("fonts {} {}", browser_ ? browser_->folder().string() : "", page_);
  }
  if (services_.shareSheets != nullptr && services_.shareSheets->openSheet()) return "share";
  return {};
}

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
    pressed_ = nullptr;
    pressed();
    changed = true;
  }
  std::string modal = ModalSignature();
  if (modal.empty()) {
    page_ = 0;
    if (browser_) browser_.reset();
  }
  if (modal != modalSignature_) {
    modalSignature_ = std::move(modal);
    BuildModal();
    changed = true;
  }
  std::string ads = AdsSignature();
  if (ads != adsSignature_) {
    adsSignature_ = std::move(ads);
    for (std::size_t i = adsRoot_->childCount(); i-- > 0;) DestroyObject(adsRoot_->child(i));
    adButtons_.clear();
    adAreas_.clear();
    fullScreenAd_ = false;
    BuildAds(*adsRoot_);
    changed = true;
  }
  if (changed) engine_.RunFrame();  // the new objects laid out before they are drawn or hit
  return changed;
}

void ServicePanels::BuildModal() {
  for (std::size_t i = modalRoot_->childCount(); i-- > 0;) DestroyObject(modalRoot_->child(i));
  modalButtons_.clear();
  modalKind_.clear();
  dialogButtons_.clear();
  if (dialog_->isOpen()) dialog_->Close();
  if (modalSignature_.starts_with("dialog")) {
    modalKind_ = "dialog";
    BuildDialog();
  } else if (modalSignature_.starts_with("gallery")) {
    modalKind_ = "gallery";
    BuildGallery(*modalRoot_);
  } else if (modalSignature_.starts_with("fonts")) {
    modalKind_ = "fonts";
    BuildFonts(*modalRoot_);
  } else if (modalSignature_.starts_with("share")) {
    modalKind_ = "share";
    BuildShare(*modalRoot_);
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
  dialogButtons_ = open->buttons;
}

std::shared_ptr<Sprite> ServicePanels::Thumbnail(const std::filesystem::path& picture) {
  if (auto found = thumbnails_.find(picture); found != thumbnails_.end()) return found->second;
  auto texture = std::make_shared<ImageTexture>(1, 1, picture.filename().string());
  std::shared_ptr<Sprite> sprite;
  if (const TextureStatus status = LoadImageFile(picture, *texture); status) {
    if (auto made = Sprite::FromTexture(Shrink(texture))) sprite = made.value();
  } else {
    LogError(fmt::format("Gallery picker: {}", status.error().message));
  }
  thumbnails_[picture] = sprite;
  return sprite;
}

void ServicePanels::BuildGallery(SceneObject& root) {
  const std::vector<std::filesystem::path> pictures = services_.gallery->Pictures(kMostPictures);
  const int perPage = kGalleryColumns * kGalleryRows;
  const int pages = std::max(1, static_cast<int>((pictures.size() + perPage - 1) / perPage));
  page_ = std::clamp(page_, 0, pages - 1);
  const Rectangle2D card = Card(root, 1500.0f);
  Text(root, "Title", {card.x + 40, card.yMax() - 130, card.width - 80, 80}, "Choose a picture", 60, kInk);
  const float cell = (card.width - 80.0f) / kGalleryColumns;
  const float gridTop = card.yMax() - 170.0f;
  if (pictures.empty()) {
    Text(root, "Empty", {card.x + 60, gridTop - 300, card.width - 120, 200},
         fmt::format("There are no pictures in {} yet.", services_.gallery->root().string()), 44, kQuietInk);
  }
  for (int i = 0; i < perPage; ++i) {
    const std::size_t index = static_cast<std::size_t>(page_ * perPage + i);
    if (index >= pictures.size()) break;
    const int column = i % kGalleryColumns;
    const int row = i / kGalleryColumns;
    const Rectangle2D rect{card.x + 40.0f + cell * static_cast<float>(column) + 10.0f,
                           gridTop - cell * static_cast<float>(row + 1) + 10.0f, cell - 20.0f, cell - 20.0f};
    SceneObject& frame =
        Box(root, "Picture " + pictures[index].filename().string(), rect, {0.90f, 0.90f, 0.92f, 1.0f});
    frame.AddComponent<ClickAction>([&](ClickAction& c) {
      c.action = [this, path = pictures[index]] {
        pressed_ = [this, path] { services_.gallery->AnswerSelection({path}); };
      };
    });
    modalButtons_.push_back({pictures[index].filename().string(), rect});
    if (std::shared_ptr<Sprite> sprite = Thumbnail(pictures[index])) {
      SceneObject& image = frame.CreateChild("Thumbnail");
      image.AddComponent<RectLayout>([&](RectLayout& r) {
        r.SetAnchorMin({0, 0});
        r.SetAnchorMax({1, 1});
        r.SetSizeRelativeToAnchors({-12, -12});
      });
      image.AddComponent<UiImage>([&](UiImage& u) {
        u.SetSprite(sprite);
        u.SetPreserveAspect(true);
        u.SetReceivesPointer(false);
      });
    }
  }
  const float bottom = card.y + 40.0f;
  const float third = (card.width - 120.0f) / 3.0f;
  if (page_ > 0) {
    AddButton(root, "Previous", {card.x + 40, bottom, third, 120}, [this] { --page_; });
  }
  if (page_ + 1 < pages) {
    AddButton(root, "Next", {card.x + 80 + third * 2, bottom, third, 120}, [this] { ++page_; });
  }
  AddButton(
      root, "Cancel", {card.x + 60 + third, bottom, third, 120},
      [this] { services_.gallery->AnswerSelection({}); }, kCancel);
}

void ServicePanels::BuildFonts(SceneObject& root) {
  const auto types = services_.filePicker->openPickTypes();
  if (!types) return;
  if (!browser_) {
    std::vector<std::string> extensions;
    for (std::string_view extension : {".ttf", ".otf", ".ttc", ".woff", ".woff2"}) {
      const auto type = services_.filePicker->FileTypeForExtension(extension);
      if (type && std::find(types->begin(), types->end(), *type) != types->end()) {
        extensions.emplace_back(extension);
      }
    }
    browser_.emplace(services_.fontFolders, std::move(extensions));
  }
  const auto& entries = browser_->entries();
  const int pages = std::max(1, static_cast<int>((entries.size() + kFontRows - 1) / kFontRows));
  page_ = std::clamp(page_, 0, pages - 1);
  const Rectangle2D card = Card(root, 1640.0f);
  Text(root, "Title", {card.x + 40, card.yMax() - 130, card.width - 80, 80}, "Choose a font file", 60, kInk);
  Text(root, "Folder", {card.x + 40, card.yMax() - 200, card.width - 80, 60},
       browser_->atPlaces() ? std::string("Font folders")
                            : ShortPath(browser_->folder(), 40) +
                                  (pages > 1 ? fmt::format("  ({}/{})", page_ + 1, pages) : ""),
       38, kQuietInk);
  float top = card.yMax() - 230.0f;
  if (!browser_->error().empty()) {
    Text(root, "Error", {card.x + 60, top - 200, card.width - 120, 200}, browser_->error(), 40, kQuietInk);
  } else if (entries.empty()) {
    Text(root, "Empty", {card.x + 60, top - 120, card.width - 120, 100}, "No font files here.", 44,
         kQuietInk);
  }
  for (int i = 0; i < kFontRows; ++i) {
    const std::size_t index = static_cast<std::size_t>(page_ * kFontRows + i);
    if (index >= entries.size()) break;
    const FileBrowser::Entry entry = entries[index];
    const RgbaColour colour =
        entry.folder ? RgbaColour{0.30f, 0.42f, 0.55f, 1.0f} : RgbaColour{0.20f, 0.36f, 0.70f, 1.0f};
    AddButton(
        root, browser_->atPlaces() ? ShortPath(entry.path, 36) : Shorten(entry.label, 40),
        {card.x + 50, top - 120, card.width - 100, 110},
        [this, entry] {
          if (entry.folder) {
            browser_->Open(entry.path);
            page_ = 0;
          } else {
            services_.filePicker->AnswerPick(entry.path);
          }
        },
        colour);
    top -= 128.0f;
  }
  const float bottom = card.y + 40.0f;
  const float quarter = (card.width - 150.0f) / 4.0f;
  if (!browser_->atPlaces()) {
    AddButton(root, "Up", {card.x + 30, bottom, quarter, 110}, [this] {
      browser_->Up();
      page_ = 0;
    });
  }
  if (page_ > 0)
    AddButton(root, "Previous", {card.x + 60 + quarter, bottom, quarter, 110}, [this] { --page_; });
  if (page_ + 1 < pages) {
    AddButton(root, "Next", {card.x + 90 + quarter * 2, bottom, quarter, 110}, [this] { ++page_; });
  }
  AddButton(
      root, "Cancel", {card.x + 120 + quarter * 3, bottom, quarter, 110},
      [this] { services_.filePicker->AnswerPick(std::nullopt); }, kCancel);
}

void ServicePanels::BuildShare(SceneObject& root) {
  const auto sheet = services_.shareSheets->openSheet();
  if (!sheet) return;
  const bool text = sheet->pictures == 0;
  const std::size_t targets = services_.shareFolders.size() + (text && services_.clipboard ? 1 : 0) + 1;
  const Rectangle2D card = Card(root, 420.0f + 150.0f * static_cast<float>(targets));
  Text(root, "Title", {card.x + 40, card.yMax() - 130, card.width - 80, 80}, "Share", 60, kInk);
  const std::string what =
      text ? Shorten(sheet->text, 120)
           : fmt::format("{} picture{}", sheet->pictures, sheet->pictures == 1 ? "" : "s");
  Text(root, "What", {card.x + 50, card.yMax() - 330, card.width - 100, 180}, what, 40, kQuietInk);
  float top = card.yMax() - 360.0f;
  for (const auto& [name, folder] : services_.shareFolders) {
    AddButton(root, "Save into " + name, {card.x + 60, top - 120, card.width - 120, 120},
              [this, folder = folder] {
                services_.shareSheets->AnswerShare({ShareChoice::Target::Folder, folder, nullptr});
              });
    top -= 150.0f;
  }
  if (text && services_.clipboard) {
    AddButton(root, "Copy to the clipboard", {card.x + 60, top - 120, card.width - 120, 120}, [this] {
      services_.shareSheets->AnswerShare({ShareChoice::Target::Clipboard, {}, services_.clipboard});
    });
    top -= 150.0f;
  }
  AddButton(
      root, "Cancel", {card.x + 60, top - 120, card.width - 120, 120},
      [this] {
        services_.shareSheets->AnswerShare({ShareChoice::Target::Cancel, {}, nullptr});
      },
      kCancel);
}

void ServicePanels::BuildAds(SceneObject& root) {
  if (services_.ads == nullptr) return;
  SimulatedAdNetwork& ads = *services_.ads;
  const float px = width_ / kAdScreenWidthDp;
  for (const AdRecord& banner : ads.LiveAds(AdFormat::Banner)) {
    if (!banner.visible) continue;
    const float w = banner.size.width > 0 ? static_cast<float>(banner.size.width) * px : width_;
    const float h = std::max(40.0f, static_cast<float>(banner.size.height) * px);
    const bool bottom = banner.position == AdScreenPosition::Bottom;
    const Rectangle2D rect{(width_ - w) * 0.5f, bottom ? 0.0f : height_ - h, w, h};
    SceneObject& box = Box(root, "Banner", rect, {0.99f, 0.93f, 0.70f, 1.0f});
    Text(box, "Label", {20, (h - 50) * 0.5f, w - 40, 50}, "Ad · simulated banner · tap to visit", 34, kInk);
    const std::uint64_t id = banner.id;
    box.AddComponent<ClickAction>([&](ClickAction& c) {
      c.action = [this, id] { pressed_ = [this, id] { services_.ads->ClickAd(AdFormat::Banner, id); }; };
    });
    adAreas_.push_back(rect);
  }
  for (const AdRecord& native : ads.LiveAds(AdFormat::NativeOverlay)) {
    if (!native.visible) continue;
    const bool medium = native.style && native.style->templateId == "medium";
    const float w = std::min(width_, 360.0f * px);
    const float h = (medium ? 300.0f : 100.0f) * px;
    // The SDK places the overlay by its top-left corner in pixels from the screen's top-left corner.
    const Rectangle2D rect{static_cast<float>(native.x), height_ - static_cast<float>(native.y) - h, w, h};
    const RgbaColour background = native.style ? native.style->mainBackgroundColor : kCardColour;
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
    fullScreenAd_ = true;
    SceneObject& box = Box(root, "Full-screen ad", {0, 0, width_, height_}, {0.10f, 0.14f, 0.22f, 1.0f});
    box.AddComponent<ClickAction>([&](ClickAction& c) {
      c.action = [this] { pressed_ = [this] { services_.ads->ClickFullScreenAd(); }; };
    });
    Text(box, "Kind", {60, height_ * 0.55f, width_ - 120, 100},
         full->format == AdFormat::AppOpen ? "Welcome back" : "Advertisement", 72, kWhite);
    Text(box, "Line", {60, height_ * 0.45f, width_ - 120, 80}, "A simulated ad. Tap it to visit.", 44,
         {0.8f, 0.85f, 0.95f, 1.0f});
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
  for (const auto* list : {&modalButtons_, &adButtons_}) {
    for (const Button& b : *list) {
      if (b.label == label) return b.rect.center();
    }
  }
  return std::nullopt;
}

std::vector<std::string> ServicePanels::ButtonLabels() const {
  std::vector<std::string> labels = dialogButtons_;
  for (const auto* list : {&modalButtons_, &adButtons_}) {
    for (const Button& b : *list) labels.push_back(b.label);
  }
  return labels;
}

void ServicePanels::DrawOver(Renderer& renderer) {
  struct Walk {
    Renderer& renderer;
    std::vector<UiBehaviour*> components;
    void Draw(SceneObject& object) {
      if (!object.alive() || !object.activeSelf()) return;
      object.FindComponents<UiBehaviour>(components);
      for (UiBehaviour* component : components) {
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
