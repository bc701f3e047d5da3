/*
 * Shows a list of any length with a small pool of row objects that are moved and refilled as it
 * scrolls. Changes to items, row height, selection or offset end in Layout, which finds the first
 * visible item from offset_, places the rows and lets Show fill those whose item changed. OnFrame
 * watches the area's height and extends the pool when needed. Row::shown decides whether a row is
 * refilled, so code that changes an item's content or the row height must set it to kNone before
 * Layout runs.
 */
#include "engine/ui/controls/scroll_list.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/engine.h"
#include "engine/ui/controls/control_parts.h"
#include "engine/ui/controls/control_style.h"
#include "engine/ui/rect_mask.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"

namespace quillora {
namespace {

constexpr float kThumbnailInset = 12.0f;
constexpr float kSeparator = 2.0f;

}  // namespace

void ScrollList::OnCreate() {
  SceneObject& object = sceneObject();
  background_ = &control_parts::OwnImage(object, control_style::kSurface);
  object.AddComponent<RectMask>();
  // Rows must exist before Layout, which returns at once without them. Items and settings given
  // earlier are only stored, and first appear here.
  MakeRows();
  Layout();
}

void ScrollList::OnFrame() {
  // rowsMadeFor_ starts at -1, which no height equals because viewHeight is never negative.
  if (viewHeight() == rowsMadeFor_) return;
  MakeRows();
  Layout();
}

// Gives 0 while there is no object or no RectLayout, so the setters can work out a scroll range
// before the list is attached.
float ScrollList::viewHeight() const {
  const RectLayout* layout = attached() ? sceneObject().FindComponent<RectLayout>() : nullptr;
  return layout != nullptr ? std::max(0.0f, layout->rect().height) : 0.0f;
}

void ScrollList::MakeRows() {
  rowsMadeFor_ = viewHeight();
  // Enough rows to cover the area however it is scrolled: a row cut at the top and one at the bottom.
  const auto needed = static_cast<std::size_t>(std::ceil(rowsMadeFor_ / itemHeight_)) + 1;
  // An area 500 high with rows of 140 needs ceil(3.57) + 1 = 5. The pool only grows; a smaller
  // area or taller rows remove nothing.
  while (rows_.size() < needed) {
    SceneObject& o = sceneObject().CreateChild("Row");
    Row row{&o, nullptr, nullptr, nullptr, kNone};
    row.highlight = &control_parts::OwnImage(o, RgbaColour{});
    // A hairline along the row's bottom, as wide as the row less its padding.
    UiImage& separator = control_parts::AddImage(o, "Separator", control_style::kTrack);
    separator.SetReceivesPointer(false);
    RectLayout& line = *separator.sceneObject().FindComponent<RectLayout>();
    line.SetPivot({0.5f, 0.0f});
    line.SetAnchorMax({1.0f, 0.0f});
    line.SetSizeRelativeToAnchors({-2.0f * control_style::kPadding, kSeparator});
    line.SetAnchoredPosition({0.0f, 0.0f});
    SceneObject& thumbnail = o.CreateChild("Thumbnail");
    thumbnail.AddComponent<RectLayout>();
    row.thumbnail = &thumbnail.AddComponent<TextureView>([](TextureView& v) { v.SetReceivesPointer(false); });
    row.label = &control_parts::AddLabel(o, "Text", "", control_style::kTextSize, control_style::kText,
                                         TextAlignment::Left);
    row.label->SetWordWrap(false);
    rows_.push_back(row);
  }
}

void ScrollList::SetItems(std::vector<ListItem> items) {
  items_ = std::move(items);
  // The selection is kept by position, not by item: if the new list is long enough, the same index
  // stays selected whatever it now holds.
  if (selected_ >= static_cast<int>(items_.size())) selected_ = -1;
  // A row may keep its index while the item behind it is a new one, so all of them are filled
  // again.
  for (Row& row : rows_) row.shown = kNone;
  // Goes through the setter to bring the offset into the range of a list that may now be shorter,
  // and to lay out the rows.
  SetScrollOffset(offset_);
}

void ScrollList::SetSelectedIndex(int index) {
  selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
  Layout();
}

void ScrollList::SetItemHeight(float height) {
  // Written as a negation so that NaN is refused too. The height is a divisor in MakeRows, Layout
  // and IndexAt, so it must stay above 0.
  if (!(height > 0.0f) || !std::isfinite(height)) return;
  itemHeight_ = height;
  // The thumbnail's side depends on the height, so rows showing the same item still need filling.
  for (Row& row : rows_) row.shown = kNone;
  if (!rows_.empty()) MakeRows();
  SetScrollOffset(offset_);
}

float ScrollList::maxScrollOffset() const {
  // Ten rows of 140 in an area of 500 give 1400 - 500 = 900; a list shorter than its area gives 0
  // and cannot scroll.
  return std::max(0.0f, static_cast<float>(items_.size()) * itemHeight_ - viewHeight());
}

void ScrollList::SetScrollOffset(float offset) {
  // NaN is tested first because std::clamp would return it unchanged, and Layout turns the offset
  // into an index.
  offset_ = std::isnan(offset) ? 0.0f : std::clamp(offset, 0.0f, maxScrollOffset());
  Layout();
}

void ScrollList::ScrollIntoView(std::size_t index) {
  if (index >= items_.size()) return;
  const float top = static_cast<float>(index) * itemHeight_;
  if (top < offset_) {
    SetScrollOffset(top);
  } else if (top + itemHeight_ > offset_ + viewHeight()) {
    // Puts the row's bottom on the area's bottom: item 6 at 140 each in an area of 500 ends at
    // 980, so the offset becomes 480.
    SetScrollOffset(top + itemHeight_ - viewHeight());
  }
}

// Row k shows item first + k, placed where the scroll puts that item; the rows past the last item hide.
void ScrollList::Layout() {
  if (rows_.empty()) return;
  const Rectangle2D area = sceneObject().FindComponent<RectLayout>()->rect();
  const auto first = static_cast<std::size_t>(std::floor(offset_ / itemHeight_));
  for (std::size_t k = 0; k < rows_.size(); ++k) {
    Row& row = rows_[k];
    const std::size_t index = first + k;
    const bool used = index < items_.size();
    if (row.object->activeSelf() != used) row.object->SetObjectActive(used);
    if (!used) continue;
    // Heights count up from the area's bottom. With an offset of 300 and rows of 140, the first
    // item is 2, and in an area of 500 its top is 500 - 280 + 300 = 520, so 20 of it is cut off
    // above.
    const float top = area.height - static_cast<float>(index) * itemHeight_ + offset_;
    control_parts::Place(*row.object, {0.0f, top - itemHeight_, area.width, itemHeight_});
    Show(row, index);
  }
}

void ScrollList::Show(Row& row, std::size_t index) {
  // Set before the early return, since the selection can change while the row still shows the same
  // item.
  row.highlight->SetColour(static_cast<int>(index) == selected_ ? control_style::kSelection : RgbaColour{});
  if (row.shown == index) return;
  row.shown = index;
  const ListItem& item = items_[index];
  SceneObject& thumbnail = row.thumbnail->sceneObject();
  float textLeft = control_style::kPadding;
  if (item.thumbnail) {
    const float side = itemHeight_ - 2.0f * kThumbnailInset;
    control_parts::Place(thumbnail, {control_style::kPadding, kThumbnailInset, side, side});
    row.thumbnail->SetTexture(item.thumbnail);
    // The middle square of the picture, so thumbnails keep their proportions.
    const float w = static_cast<float>(std::max(1, item.thumbnail->width()));
    const float h = static_cast<float>(std::max(1, item.thumbnail->height()));
    // A 400 by 300 picture gives h / w = 0.75 and shows the part from 0.125 to 0.875 of its width
    // at full height.
    row.thumbnail->SetUvRect(w > h ? Rectangle2D{(1.0f - h / w) * 0.5f, 0.0f, h / w, 1.0f}
                                   : Rectangle2D{0.0f, (1.0f - w / h) * 0.5f, 1.0f, w / h});
    textLeft += side + control_style::kPadding;
  }
  // A reused row may still show the thumbnail of its former item, so it is switched off for an
  // item without one.
  if (thumbnail.activeSelf() != static_cast<bool>(item.thumbnail)) {
    thumbnail.SetObjectActive(static_cast<bool>(item.thumbnail));
  }
  control_parts::Stretch(row.label->sceneObject(), {textLeft, 0.0f, control_style::kPadding, 0.0f});
  row.label->SetText(item.text);
  // The default is set explicitly because the row may carry the font of the item it showed before.
  row.label->SetFont(item.font ? item.font : Engine::Of(engine()).defaultFont());
  control_parts::CentreOneLine(*row.label);
}

int ScrollList::IndexAt(Vector2D screenPoint) const {
  const RectLayout& layout = *sceneObject().FindComponent<RectLayout>();
  Vector2D local;
  if (!layout.ScreenPointToLocal(screenPoint, local)) return -1;
  const Rectangle2D r = layout.rect();
  // Rows reach past the area where they are masked, so points outside it are refused even if a row
  // lies there.
  if (local.x < r.x || local.x > r.xMax() || local.y < r.y || local.y > r.yMax()) return -1;
  // Distance from the top of the whole list, never negative here. A point 100 below the top edge
  // at an offset of 300 gives 400 / 140, so item 2.
  const float fromTop = r.yMax() - local.y + offset_;
  const auto index = static_cast<std::size_t>(std::floor(fromTop / itemHeight_));
  return index < items_.size() ? static_cast<int>(index) : -1;
}

void ScrollList::OnPointerClick(const PointerEventData& event) {
  const Vector2D moved = event.position - event.pressPosition;
  // Straight-line distance between press and release: a move of 15 across and 20 down is 25 and no
  // longer a tap.
  if (std::sqrt(moved.x * moved.x + moved.y * moved.y) > kTapSlop) return;  // the end of a scroll
  const int index = IndexAt(event.position);
  if (index < 0) return;
  selected_ = index;
  Layout();
  // Raised last, so listeners read the new index. Tapping the row already selected raises it
  // again.
  selected.Invoke();
}

void ScrollList::OnPointerDrag(const PointerEventData& event) {
  // The rows follow the finger: moving it up scrolls towards the end.
  SetScrollOffset(offset_ + event.delta.y);
}

void ScrollList::OnPointerScroll(const PointerEventData& event) {
  SetScrollOffset(offset_ - event.scrollDelta.y);
}

}  // namespace quillora
