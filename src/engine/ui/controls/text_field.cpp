#include "engine/ui/controls/text_field.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/engine.h"
#include "engine/text/font.h"
#include "engine/text/utf8.h"
#include "engine/ui/controls/control_parts.h"
#include "engine/ui/controls/control_style.h"
#include "engine/ui/rect_mask.h"
#include "platform/image_texture.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"

namespace quillora {
namespace {

constexpr float kFrameWidth = 3.0f;
constexpr float kCaretWidth = 4.0f;

bool IsContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

// The text is kept well-formed, so stepping over continuation bytes finds the code points.
std::size_t PreviousCodePoint(std::string_view s, std::size_t i) {
  if (i == 0) return 0;
  do {
    --i;
  } while (i > 0 && IsContinuation(s[i]));
  return i;
}

std::size_t NextCodePoint(std::string_view s, std::size_t i) {
  if (i >= s.size()) return s.size();
  do {
    ++i;
  } while (i < s.size() && IsContinuation(s[i]));
  return i;
}

char32_t CodePointAt(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) return lead;
  const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t c = lead & (0x7Fu >> length);
  for (int k = 1; k < length && i + static_cast<std::size_t>(k) < s.size(); ++k) {
    c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3Fu);
  }
  return c;
}

constexpr char32_t kZeroWidthJoiner = 0x200D;

// Code points that belong to the character before them: combining accents, variation selectors, emoji
// modifiers and tags, and the joiner of emoji sequences. Not the full grapheme rules, but enough that
// Backspace never leaves an accent or half an emoji behind for the common cases.
bool Extends(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
         c == kZeroWidthJoiner || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
         (c >= 0xE0100 && c <= 0xE01EF);
}

bool IsRegionalIndicator(char32_t c) {
  return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// How many regional indicators come right before offset i: flags are pairs of them.
int RegionalIndicatorsBefore(std::string_view s, std::size_t i) {
  int count = 0;
  while (i > 0) {
    i = PreviousCodePoint(s, i);
    if (!IsRegionalIndicator(CodePointAt(s, i))) break;
    ++count;
  }
  return count;
}

std::size_t PreviousCharacter(std::string_view s, std::size_t i) {
  if (i == 0) return 0;
  std::size_t j = PreviousCodePoint(s, i);
  if (IsRegionalIndicator(CodePointAt(s, j)) && RegionalIndicatorsBefore(s, j) % 2 == 1) {
    return PreviousCodePoint(s, j);
  }
  for (;;) {
    while (j > 0 && Extends(CodePointAt(s, j))) j = PreviousCodePoint(s, j);
    if (j == 0) return 0;
    const std::size_t p = PreviousCodePoint(s, j);
    if (CodePointAt(s, p) != kZeroWidthJoiner || p == 0) return j;
    j = PreviousCodePoint(s, p);  // joined to the one before the joiner
  }
}

std::size_t NextCharacter(std::string_view s, std::size_t i) {
  if (i >= s.size()) return s.size();
  std::size_t j = NextCodePoint(s, i);
  if (IsRegionalIndicator(CodePointAt(s, i)) && RegionalIndicatorsBefore(s, i) % 2 == 0 && j < s.size() &&
      IsRegionalIndicator(CodePointAt(s, j))) {
    return NextCodePoint(s, j);
  }
  while (j < s.size() && Extends(CodePointAt(s, j))) {
    const bool joiner = CodePointAt(s, j) == kZeroWidthJoiner;
    j = NextCodePoint(s, j);
    if (joiner && j < s.size()) j = NextCodePoint(s, j);
  }
  return j;
}

}  // namespace

void TextField::OnCreate() {
  SceneObject& object = sceneObject();
  frame_ = &control_parts::OwnImage(object, control_style::kOutline);
  surface_ = &control_parts::AddImage(object, "Surface", control_style::kSurface,
                                      {kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth});
  surface_->sceneObject().AddComponent<RectMask>();
  const float pad = control_style::kPadding;
  label_ = &control_parts::AddLabel(surface_->sceneObject(), "Text", "", textSize_, control_style::kText,
                                    TextAlignment::Left, {pad, pad * 0.5f, pad, pad * 0.5f});
  label_->SetWordWrap(multiLine_);
  SceneObject& caretObject = label_->sceneObject().CreateChild("Caret");
  control_parts::Place(caretObject, {0.0f, 0.0f, kCaretWidth, textSize_});
  caretImage_ = &caretObject.AddComponent<UiImage>([](UiImage& i) { i.SetReceivesPointer(false); });
  if (!multiLine_) control_parts::CentreOneLine(*label_);
  ShowText();
  ShowLook();
}

void TextField::OnEnable() {
  laidOut_ = engine().textEvents().SubscribeTextChanged([this](const EngineObject& laidOut) {
    if (&laidOut == static_cast<const EngineObject*>(label_)) PlaceCaret();
  });
}

void TextField::OnDisable() {
  engine().textEvents().UnsubscribeTextChanged(laidOut_);
  laidOut_ = 0;
  Engine::Of(engine()).keyboard().ClearFocus(*this);
  if (focused_) OnFocusChanged(false);  // switched off, the keyboard may have dropped it without a word
}

// --- Settings ---------------------------------------------------------------------------------------

void TextField::SetText(std::string_view text) {
  text_.clear();
  caret_ = 0;
  Insert(text);
  ShowText();
}

void TextField::SetPlaceholder(std::string_view placeholder) {
  placeholder_.assign(placeholder);
  ShowText();
}

void TextField::SetMultiLine(bool multiLine) {
  multiLine_ = multiLine;
  if (label_ == nullptr) return;
  label_->SetWordWrap(multiLine_);
  if (multiLine_) {
    Vector4D m = label_->margins();
    m.y = control_style::kPadding * 0.5f;
    label_->SetMargins(m);
  } else {
    control_parts::CentreOneLine(*label_);
  }
}

void TextField::SetCharacterLimit(std::size_t limit) {
  characterLimit_ = limit;
  if (limit == 0 || CodePointCount(text_.size()) <= limit) return;
  std::size_t end = 0;
  for (std::size_t n = 0; n < limit; ++n) end = NextCodePoint(text_, end);
  text_.resize(end);
  caret_ = std::min(caret_, end);
  ShowText();
}

void TextField::SetTextSize(float size) {
  // The caret is placed from the size, so one that is not a positive number would put it nowhere; and no
  // screen is taller than the largest texture.
  if (!(std::isfinite(size) && size > 0.0f)) return;
  textSize_ = std::min(size, static_cast<float>(ImageTexture::kMaxSide));
  if (label_ == nullptr) return;
  label_->SetFontSize(size);
  if (!multiLine_) control_parts::CentreOneLine(*label_);
}

void TextField::Focus() {
  if (attached() && IsActiveAndEnabled()) Engine::Of(engine()).keyboard().Focus(*this, *this);
}

// --- Editing ------------------------------------------------------------------------------------------

std::size_t TextField::CodePointCount(std::size_t endOffset) const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < endOffset && i < text_.size(); ++i) n += IsContinuation(text_[i]) ? 0 : 1;
  return n;
}

bool TextField::Insert(std::string_view utf8) {
  decoded_.clear();
  DecodeUtf8(utf8, decoded_);
  cleaned_.clear();
  std::size_t room = characterLimit_ == 0 ? decoded_.size() : characterLimit_;
  if (characterLimit_ != 0) {
    const std::size_t used = CodePointCount(text_.size());
    room = used < characterLimit_ ? characterLimit_ - used : 0;
  }
  for (std::size_t i = 0; i < decoded_.size() && room > 0; ++i) {
    char32_t c = decoded_[i];
    if (c == '\r' && i + 1 < decoded_.size() && decoded_[i + 1] == '\n') continue;  // "\r\n" is one break
    if (c == '\r' || c == 0x2028 || c == 0x2029) c = '\n';
    if (c == '\n' && !multiLine_) c = ' ';
    if (c == '\t') c = ' ';
    // Other control characters and what was not UTF-8 at all have no place in a design's text.
    if ((c < 0x20 && c != '\n') || (c >= 0x7F && c <= 0x9F) || c == kReplacementCharacter) continue;
    AppendUtf8(c, cleaned_);
    --room;
  }
  if (cleaned_.empty()) return false;
  text_.insert(caret_, cleaned_);
  caret_ += cleaned_.size();
  return true;
}

void TextField::Edited() {
  ShowText();
  PlaceCaret();
  changed.Invoke();
}

void TextField::OnTextInput(std::string_view utf8) {
  if (Insert(utf8)) Edited();
}

void TextField::OnPaste(std::string_view utf8) {
  if (Insert(utf8)) Edited();
}

void TextField::OnKey(Key key) {
  switch (key) {
    case Key::Backspace:
      if (caret_ > 0) {
        const std::size_t from = PreviousCharacter(text_, caret_);
        text_.erase(from, caret_ - from);
        caret_ = from;
        Edited();
      }
      return;
    case Key::Delete:
      if (caret_ < text_.size()) {
        text_.erase(caret_, NextCharacter(text_, caret_) - caret_);
        Edited();
      }
      return;
    case Key::Enter:
      if (multiLine_) {
        if (Insert("\n")) Edited();
      } else {
        submitted.Invoke();
        Engine::Of(engine()).keyboard().ClearFocus(*this);
      }
      return;
    case Key::Left:
      caret_ = PreviousCharacter(text_, caret_);
      break;
    case Key::Right:
      caret_ = NextCharacter(text_, caret_);
      break;
    case Key::Home: {
      const std::size_t lineBreak = caret_ == 0 ? std::string::npos : text_.rfind('\n', caret_ - 1);
      caret_ = lineBreak == std::string::npos ? 0 : lineBreak + 1;
      break;
    }
    case Key::End:
      caret_ = std::min(text_.find('\n', caret_), text_.size());
      break;
    case Key::Up:
      MoveLine(-1);
      break;
    case Key::Down:
      MoveLine(1);
      break;
  }
  PlaceCaret();
}

void TextField::OnFocusChanged(bool focused) {
  focused_ = focused;
  if (frame_ == nullptr) return;
  ShowLook();
  if (focused) PlaceCaret();
}

void TextField::OnPointerClick(const PointerEventData& event) {
  Focus();
  if (!focused_) return;
  Vector2D local;
  if (label_->sceneObject().FindComponent<RectLayout>()->ScreenPointToLocal(event.position, local)) {
    caret_ = OffsetAt(local);
  }
  PlaceCaret();
}

// --- Showing --------------------------------------------------------------------------------------------

void TextField::ShowText() {
  if (label_ == nullptr) return;
  const bool empty = text_.empty();
  label_->SetText(empty ? std::string_view(placeholder_) : std::string_view(text_));
  label_->SetColour(empty ? control_style::kMutedText : control_style::kText);
}

void TextField::ShowLook() {
  frame_->SetColour(focused_ ? control_style::kAccent : control_style::kOutline);
  // Hidden by its colour rather than by hiding its object, which may be on its way out with the field.
  caretImage_->SetColour(focused_ ? control_style::kAccent : RgbaColour{});
}

// The caret stands before the character it is at, on that character's line, as tall as the font's
// ascent and descent; past the last character it follows it (or starts the next line after a break).
TextField::CaretSpot TextField::Spot() const {
  const FontFace& face = label_->font()->regularFace();
  const float scale = label_->fontSize() / static_cast<float>(std::max(1, face.unitsPerEm()));
  const Rectangle2D r = label_->sceneObject().FindComponent<RectLayout>()->rect();
  const Vector4D m = label_->margins();
  const TextGeometry& g = label_->textGeometry();

  CaretSpot spot{r.x + m.x, r.yMax() - m.y - static_cast<float>(face.ascender()) * scale, 0};
  const auto index = static_cast<std::int32_t>(CodePointCount(caret_));
  if (text_.empty() || g.characterCount == 0) return spot;
  if (index < g.characterCount) {
    const CharacterRecord& c = g.characters[static_cast<std::size_t>(index)];
    return {c.penBefore, c.baseline, c.lineIndex};
  }
  const CharacterRecord& last = g.characters.back();
  if (last.character == '\n') {
    // The empty line a final break starts, which the layout does not count.
    return {spot.x, last.baseline - control_parts::LineHeight(*label_), last.lineIndex + 1};
  }
  return {last.penAfter, last.baseline, last.lineIndex};
}

void TextField::PlaceCaret() {
  if (label_ == nullptr || !focused_ || !label_->font()) return;
  const FontFace& face = label_->font()->regularFace();
  const float scale = label_->fontSize() / static_cast<float>(std::max(1, face.unitsPerEm()));
  const float ascent = static_cast<float>(face.ascender()) * scale;
  const float descent = static_cast<float>(face.descender()) * scale;
  const Rectangle2D r = label_->sceneObject().FindComponent<RectLayout>()->rect();
  const CaretSpot spot = Spot();
  control_parts::Place(
      caretImage_->sceneObject(),
      {spot.x - r.x - kCaretWidth * 0.5f, spot.baseline + descent - r.y, kCaretWidth, ascent - descent});
  KeepInView(spot.x, spot.baseline + descent, spot.baseline + ascent);
}

// Up and down keep the caret's x as near as the line above or below allows; past the first or the last
// line they go to the start or the end of the text.
void TextField::MoveLine(int step) {
  if (label_ == nullptr || !label_->font()) return;
  // Keys typed in the same frame have not been laid out yet, and the lines are needed now.
  label_->Regenerate();
  const TextGeometry& g = label_->textGeometry();
  const CaretSpot spot = Spot();
  const int target = spot.line + step;
  if (text_.empty() || target < 0) {
    caret_ = 0;
  } else if (target >= g.lineCount()) {
    caret_ = text_.size();
  } else {
    caret_ = OffsetAt({spot.x, g.lines[static_cast<std::size_t>(target)].baseline});
  }
}

// Text longer than the field runs on past its edge, where the surface's mask hides it; the label slides
// so that the caret stays in view: sideways in a single-line field, up and down in a multi-line one.
void TextField::KeepInView(float caretX, float caretBottom, float caretTop) {
  const Rectangle2D r = label_->sceneObject().FindComponent<RectLayout>()->rect();
  const Vector4D m = label_->margins();
  if (multiLine_) {
    const float bottom = r.y + m.w - scroll_.y;
    const float top = r.yMax() - m.y - scroll_.y;
    if (caretBottom < bottom) scroll_.y = r.y + m.w - caretBottom;
    if (caretTop > top) scroll_.y = std::max(0.0f, r.yMax() - m.y - caretTop);
  } else {
    const float left = r.x + m.x;
    const float right = r.xMax() - m.z;
    if (caretX > right + scroll_.x) scroll_.x = caretX - right;
    if (caretX < left + scroll_.x) scroll_.x = std::max(0.0f, caretX - left);
  }
  label_->sceneObject().FindComponent<RectLayout>()->SetAnchoredPosition({-scroll_.x, scroll_.y});
}

std::size_t TextField::OffsetAt(Vector2D local) const {
  const TextGeometry& g = label_->textGeometry();
  if (text_.empty() || g.lines.empty()) return 0;
  const LineRecord* line = &g.lines.front();
  const float middle =
      control_parts::LineHeight(*label_) * 0.25f;  // about half the x-height above the baseline
  for (const LineRecord& l : g.lines) {
    if (std::fabs(local.y - (l.baseline + middle)) < std::fabs(local.y - (line->baseline + middle))) {
      line = &l;
    }
  }
  auto index = static_cast<std::size_t>(line->lastCharacterIndex) + 1;
  if (g.characters[static_cast<std::size_t>(line->lastCharacterIndex)].character == '\n') --index;
  for (auto i = line->firstCharacterIndex; i <= line->lastCharacterIndex; ++i) {
    const CharacterRecord& c = g.characters[static_cast<std::size_t>(i)];
    if (local.x < (c.penBefore + c.penAfter) * 0.5f) {
      index = static_cast<std::size_t>(i);
      break;
    }
  }
  std::size_t offset = 0;
  for (std::size_t n = 0; n < index; ++n) offset = NextCodePoint(text_, offset);
  // A tap never lands inside a character's accents or an emoji sequence.
  std::size_t boundary = 0;
  while (boundary < offset) {
    const std::size_t next = NextCharacter(text_, boundary);
    if (next > offset) break;
    boundary = next;
  }
  return boundary;
}

}  // namespace quillora
