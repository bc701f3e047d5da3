#pragma once

// A scrollable list: a vertical list of rows, each a text, a picture thumbnail or both, that scrolls by
// drag and by the wheel and selects the row that is tapped. Used for the fonts (each row may show its
// text in its own font) and the pictures of the gallery.
//
// A screen sizes the list's object with a RectLayout (the visible area), adds the list, gives it its
// items and binds `selected`:
//   ScrollList& fonts = o.AddComponent<ScrollList>([](ScrollList& l) { l.SetItemHeight(120.0f); });
//   fonts.SetItems({{"Sans", nullptr, sansFont}, {"Serif", nullptr, serifFont}});
//   fonts.selected.AddListener([&] { label.SetFont(fonts.item(fonts.selectedIndex()).font); });
// Rows are drawn only inside the list's area; only as many row objects exist as fit in it, whatever the
// number of items. `selected` is raised when the user taps a row, not for SetSelectedIndex.

#include <memory>
#include <string>
#include <vector>

#include "platform/image_texture.h"
#include "platform/pointer_input.h"
#include "platform/rich_text_label.h"
#include "platform/script_component.h"
#include "platform/texture_view.h"
#include "platform/ui_image.h"
#include "shared/listener_event.h"

namespace quillora {

class Font;

struct ListItem {
  std::string text;
  // Shown square at the row's left, cut to its middle; none when null.
  std::shared_ptr<ImageTexture> thumbnail;
  // The text's font; the label's default when null.
  std::shared_ptr<Font> font;
};

class ScrollList : public UiBehaviour,
                   public PointerClickReceiver,
                   public PointerDragReceiver,
                   public PointerScrollReceiver {
 public:
  // How far a press may move and still count as a tap on a row rather than a drag of the list.
  static constexpr float kTapSlop = 24.0f;

  ListenerEvent selected;

  void SetItems(std::vector<ListItem> items);
  std::size_t itemCount() const { return items_.size(); }
  const ListItem& item(std::size_t index) const { return items_[index]; }

  // -1 when no row is selected. Setting an index outside the items selects none.
  int selectedIndex() const { return selected_; }
  void SetSelectedIndex(int index);

  // 140 by default; a value that is not a positive number is ignored.
  float itemHeight() const { return itemHeight_; }
  void SetItemHeight(float height);

  // How far the rows are scrolled up, 0 (the first row at the top) to maxScrollOffset(); kept in range.
  float scrollOffset() const { return offset_; }
  void SetScrollOffset(float offset);
  float maxScrollOffset() const;
  // Scrolls as little as needed for the row to be wholly in view.
  void ScrollIntoView(std::size_t index);

  // The index of the row at a screen point, or -1 where there is none.
  int IndexAt(Vector2D screenPoint) const;

  // The list's background (on its own object).
  UiImage& background() const { return *background_; }
  // Row objects in use, for tests: at most as many as fit in the area, plus one.
  std::size_t rowObjectCount() const { return rows_.size(); }

  void OnPointerClick(const PointerEventData& event) override;
  void OnPointerDrag(const PointerEventData& event) override;
  void OnPointerScroll(const PointerEventData& event) override;

 protected:
  void OnCreate() override;
  // Makes rows anew when the area's height changed.
  void OnFrame() override;

 private:
  struct Row {
    SceneObject* object;
    UiImage* highlight;
    TextureView* thumbnail;
    RichTextLabel* label;
    std::size_t shown;  // the item it shows; kNone when it must be filled anew
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  float viewHeight() const;
  void MakeRows();
  void Layout();
  void Show(Row& row, std::size_t index);

  std::vector<ListItem> items_;
  int selected_ = -1;
  float itemHeight_ = 140.0f;
  float offset_ = 0.0f;
  float rowsMadeFor_ = -1.0f;  // the area's height the rows were made for
  UiImage* background_ = nullptr;
  std::vector<Row> rows_;
};

}  // namespace quillora
