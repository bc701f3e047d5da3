/*
 * Builds the card and scrim once, hidden, in OnCreate and refills them for each opening. Open
 * resets the texts and the row and shows the scrim, AddButton fills one more slot, and both end in
 * Arrange, which works out the whole card again. Button objects outlive an opening, so
 * buttonCount_, not buttons_.size(), tells how many are in the row; roles_ and actions_ run
 * parallel to those first buttonCount_ entries. AddButton does nothing on a closed panel, so Open
 * has to come first.
 */
#include "engine/ui/controls/modal_panel.h"

#include <algorithm>

#include "engine/scene/engine.h"
#include "engine/ui/controls/control_parts.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"

namespace quillora {
namespace {

constexpr float kPadding = 56.0f;
constexpr float kGap = 36.0f;

ButtonColours ColoursFor(ModalButtonRole role) {
  ButtonColours colours;
  if (role == ModalButtonRole::Cancel) {
    colours.normal = control_style::kTrack;
    colours.pressed = control_style::kOutline;
    colours.text = control_style::kText;
  }
  return colours;
}

}  // namespace

void ModalPanel::OnCreate() {
  SceneObject& object = sceneObject();
  // Over the whole canvas; on a root object of its own, its canvas has sized it to the screen already.
  if (object.parent() != nullptr) {
    control_parts::Stretch(object);
  } else if (object.FindComponent<RectLayout>() == nullptr) {
    object.AddComponent<RectLayout>();
  }
  scrim_ = &control_parts::AddImage(object, "Scrim", control_style::kScrim);
  SceneObject& scrimObject = scrim_->sceneObject();
  SceneObject& cardObject = scrimObject.CreateChild("Card");
  RectLayout& cardRect = cardObject.AddComponent<RectLayout>();
  cardRect.SetPivot({0.5f, 0.5f});
  card_ = &cardObject.AddComponent<UiImage>([](UiImage& i) { i.SetColour(control_style::kSurface); });
  titleLabel_ = &control_parts::AddLabel(cardObject, "Title", "", control_style::kTitleSize,
                                         control_style::kText, TextAlignment::Left);
  titleLabel_->SetFontStyle(FontStyle::Bold);
  messageLabel_ = &control_parts::AddLabel(cardObject, "Message", "", control_style::kTextSize,
                                           control_style::kMutedText, TextAlignment::Left);
  content_ = &cardObject.CreateChild("Content");
  content_->AddComponent<RectLayout>();
  scrimObject.SetObjectActive(false);
}

void ModalPanel::Open(std::string_view title, std::string_view message) {
  // Before OnCreate nothing is stored and open_ stays false, so AddButton calls that follow are
  // dropped as well.
  if (scrim_ == nullptr) return;
  title_.assign(title);
  message_.assign(message);
  // Runs on the old count, so it must come before the reset; otherwise buttons of a longer former
  // row would stay visible.
  for (std::size_t i = 0; i < buttonCount_; ++i) buttons_[i]->sceneObject().SetObjectActive(false);
  buttonCount_ = 0;
  actions_.clear();
  roles_.clear();
  open_ = true;
  Engine::Of(engine()).keyboard().ClearFocus();
  scrim_->sceneObject().SetObjectActive(true);
  titleLabel_->SetText(title_);
  messageLabel_->SetText(message_);
  Arrange();
}

void ModalPanel::AddButton(std::string_view text, std::function<void()> action, ModalButtonRole role) {
  if (!open_) return;
  const std::size_t slot = buttonCount_++;
  // Slots are handed out one by one, so this holds only when all the buttons made so far are in
  // use. After an opening with three buttons, one with two reuses slots 0 and 1 and makes none.
  if (slot == buttons_.size()) {
    SceneObject& o = card_->sceneObject().CreateChild("Button");
    o.AddComponent<RectLayout>();
    Button& b = o.AddComponent<Button>();
    // The listener holds the slot, not the action, so it is added once per object and still runs
    // what the current opening put in that slot.
    b.clicked.AddListener([this, slot] { Press(slot); });
    buttons_.push_back(&b);
  }
  Button& b = *buttons_[slot];
  b.sceneObject().SetObjectActive(true);
  b.SetText(text);
  b.SetColours(ColoursFor(role));
  actions_.push_back(std::move(action));
  roles_.push_back(role);
  Arrange();
}

void ModalPanel::Close() {
  if (!open_) return;
  open_ = false;
  scrim_->sceneObject().SetObjectActive(false);
}

void ModalPanel::SetContentHeight(float height) {
  contentHeight_ = std::max(0.0f, height);
  if (open_) Arrange();
}

void ModalPanel::Press(std::size_t slot) {
  // The open_ test also stops a second press from reaching an action that was already moved out.
  if (!open_ || slot >= buttonCount_) return;
  // Taken before closing: the action may open the panel again with other buttons.
  std::function<void()> action = std::move(actions_[slot]);
  Close();
  if (action) action();
}

// The card's parts from its bottom up: buttons, content, message, title; the card as tall as they are,
// in the middle of the screen.
void ModalPanel::Arrange() {
  // On a panel 1080 wide the card is 1080 - 144 = 936 and its inner width 936 - 112 = 824.
  const float width = sceneObject().FindComponent<RectLayout>()->rect().width - 2.0f * kCardMargin;
  const float inner = width - 2.0f * kPadding;
  float y = kPadding;

  if (buttonCount_ > 0) {
    const float n = static_cast<float>(buttonCount_);
    // Two buttons in 824 get (824 - 36) / 2 = 394 each, the second starting at 56 + 394 + 36 =
    // 486.
    const float each = (inner - kGap * (n - 1.0f)) / n;
    float x = kPadding;
    // Two passes put cancel buttons first on screen while slots keep the order of adding, so
    // button() and actions_ are not affected.
    for (ModalButtonRole pass : {ModalButtonRole::Cancel, ModalButtonRole::Default}) {
      for (std::size_t i = 0; i < buttonCount_; ++i) {
        if (roles_[i] != pass) continue;
        control_parts::Place(buttons_[i]->sceneObject(), {x, y, each, kButtonHeight});
        control_parts::CentreOneLine(buttons_[i]->label());
        x += each + kGap;
      }
    }
    y += kButtonHeight + kGap * 1.5f;
  }

  content_->SetObjectActive(contentHeight_ > 0.0f);
  control_parts::Place(*content_, {kPadding, y, inner, contentHeight_});
  if (contentHeight_ > 0.0f) y += contentHeight_ + kGap;

  for (RichTextLabel* label : {messageLabel_, titleLabel_}) {
    const bool shown = !label->text().empty();
    label->sceneObject().SetObjectActive(shown);
    if (!shown) continue;
    control_parts::Place(label->sceneObject(), {kPadding, y, inner, 0.0f});
    y += control_parts::FitHeight(*label, inner) + kGap * 0.5f;
  }
  // Each shown label leaves half a gap above it; the last one is taken back before the top padding
  // is added.
  const float height = y - kGap * 0.5f + kPadding;
  card_->sceneObject().FindComponent<RectLayout>()->SetFixedSize({0.5f, 0.5f}, {width, height});
}

}  // namespace quillora
