/*
 * Checks a scrolling list of fixed-height rows through taps, drags, the wheel and rendered pixels.
 * The fixture fills a five-row area with thirty items and counts selection events, while RowCentre
 * turns a row index and a scroll offset into the screen point to touch or sample. Offsets grow as
 * the list moves towards its end, and screen y grows upwards, so scrolling further moves a row to
 * a higher y. Further tests bound the number of row objects, and check that scrolling allocates
 * nothing once it is warm.
 */
#include "engine/ui/controls/scroll_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/font_library.h"
#include "engine/ui/controls/control_style.h"
#include "engine/ui/controls/controls_scene.h"
#include "support/alloc_counter.h"

namespace quillora {
namespace {

// A picture 64 x 32, its left half red and its right half blue.
std::shared_ptr<ImageTexture> TwoColours() {
  auto texture = std::make_shared<ImageTexture>(64, 32, "two colours");
  std::vector<RgbaColour32> pixels(64 * 32);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The remainder by 64 is the pixel's column, so columns 0 to 31 are red. All rows are alike,
    // so their vertical order does not matter.
    pixels[i] = i % 64 < 32 ? RgbaColour32(220, 60, 60, 255) : RgbaColour32(60, 60, 220, 255);
  }
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}

// A list over x 90..990, y 400..1100: five rows of 140 in view, of 30 items; every third has a picture.
class ScrollListTest : public ::testing::Test, protected testing::ControlsScene {
 protected:
  void SetUp() override {
    list = &Area("Fonts", {90.0f, 400.0f, 900.0f, 700.0f}).AddComponent<ScrollList>();
    list->SetItems(Items(30));
    list->selected.AddListener([this] { ++selections; });
    engine.RunFrame();
  }
  std::vector<ListItem> Items(int n) {
    std::vector<ListItem> items;
    for (int i = 0; i < n; ++i)
      items.push_back({"Item " + std::to_string(i), i % 3 == 0 ? picture : nullptr, {}});
    return items;
  }
  // The middle of the row that shows `index` from the top of the area, once scrolled by `offset`.
  static Vector2D RowCentre(int index, float offset = 0.0f) {
    // Row 2 unscrolled has its middle at 1100 - 2.5 * 140 = 750; an offset of 70 lifts it to 820.
    return {540.0f, 1100.0f - (static_cast<float>(index) + 0.5f) * 140.0f + offset};
  }

  // Initialised with the fixture, before SetUp calls Items, which shares this one texture among
  // the items.
  std::shared_ptr<ImageTexture> picture = TwoColours();
  ScrollList* list = nullptr;
  int selections = 0;
};

TEST_F(ScrollListTest, ATapSelectsTheRowUnderIt) {
  Tap(RowCentre(2));
  EXPECT_EQ(list->selectedIndex(), 2);
  EXPECT_EQ(selections, 1);
  Tap(RowCentre(4));
  EXPECT_EQ(list->selectedIndex(), 4);
  // The list spans y 400 to 1100, so these taps miss it by 50 at either end and must leave the
  // selection alone.
  Tap({540.0f, 1150.0f});
  Tap({540.0f, 350.0f});
  EXPECT_EQ(list->selectedIndex(), 4) << "above and below the list";
  EXPECT_EQ(selections, 2);
  list->SetSelectedIndex(7);
  EXPECT_EQ(selections, 2) << "not for SetSelectedIndex";
  // An index beyond the thirty items clears the selection instead of being held to the last item.
  list->SetSelectedIndex(99);
  EXPECT_EQ(list->selectedIndex(), -1);
}

TEST_F(ScrollListTest, ADragScrollsWithTheFingerAndSelectsNothing) {
  // From y 470 up to y 750, which is 280 of finger travel and the same amount of scrolling.
  Drag(RowCentre(4), RowCentre(2));  // two rows up
  EXPECT_FLOAT_EQ(list->scrollOffset(), 280.0f);
  EXPECT_EQ(selections, 0) << "released over a row, but it was a drag";
  Tap(RowCentre(0));
  EXPECT_EQ(list->selectedIndex(), 2) << "the third item is at the top now";

  // The finger ends at 1030 - 3000 = -1970, far more travel than the 280 there is to undo, so the
  // offset must stop at exactly 0.
  Drag(RowCentre(0), RowCentre(0, -3000.0f), 10);  // far down: back to the start
  EXPECT_EQ(list->scrollOffset(), 0.0f);
  // From y 470 to 5000 is 4530 of travel, more than the 3500 that can be scrolled.
  Drag(RowCentre(4), {540.0f, 5000.0f}, 10);  // far up, past the end
  EXPECT_FLOAT_EQ(list->scrollOffset(), list->maxScrollOffset());
  EXPECT_FLOAT_EQ(list->maxScrollOffset(), 30 * 140.0f - 700.0f);
  Tap(RowCentre(4));
  EXPECT_EQ(list->selectedIndex(), 29) << "the last item at the bottom";
}

TEST_F(ScrollListTest, TheWheelScrollsAndStopsAtEitherEnd) {
  struct Case {
    const char* name;
    float wheel;
    float offset;
  };
  // The cases build on each other and must keep their order: 0 + 300 = 300, then 300 - 100 = 200,
  // then 200 - 1000 is held at 0, and finally 10000 is held at 3500.
  const Case cases[] = {
      {"towards the user: further down the list", -300.0f, 300.0f},
      {"away: back up", 100.0f, 200.0f},
      {"past the start", 1000.0f, 0.0f},
      {"past the end", -10000.0f, 3500.0f},
  };
  pointer().MoveTo(RowCentre(1));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    pointer().Scroll(0.0f, k.wheel);
    engine.RunFrame();
    EXPECT_FLOAT_EQ(list->scrollOffset(), k.offset);
  }
  pointer().MoveTo(540.0f, 1500.0f);
  // Had the list taken this turn, it would have moved back to 3000.
  pointer().Scroll(0.0f, 500.0f);
  engine.RunFrame();
  EXPECT_FLOAT_EQ(list->scrollOffset(), 3500.0f) << "a wheel over something else";
}

TEST_F(ScrollListTest, OnlyTheRowsInViewExistAndAreDrawnInsideTheArea) {
  list->SetSelectedIndex(1);
  // Half of item 0 shows at the top and half of item 5 at the bottom, so six rows touch the area.
  // That is the bound checked below.
  list->SetScrollOffset(70.0f);  // half a row
  engine.RunFrame();
  EXPECT_LE(list->rowObjectCount(), 6u);
  list->SetItems(Items(1000));
  engine.RunFrame();
  EXPECT_LE(list->rowObjectCount(), 6u) << "however many items";
  // The pixel checks that follow rely on the selected index 1 and the offset 70 outliving these
  // SetItems calls.
  list->SetItems(Items(30));
  engine.RunFrame();

  const auto shot = Render();
  SavePicture(*shot, "scroll-list");
  // One pixel outside the area's top edge at 1100, and next one below its bottom edge at 400: a
  // partly visible row must not spill over.
  EXPECT_EQ(PixelAt(*shot, 540.0f, 1101.0f), RgbaColour32(kBackground)) << "the row cut at the top";
  EXPECT_EQ(PixelAt(*shot, 540.0f, 399.0f), RgbaColour32(kBackground)) << "the row cut at the bottom";
  // Item 1, selected, is the second row, scrolled up by half a row: its middle is at 1100 - 1.5 * 140 + 70.
  EXPECT_EQ(PixelAt(*shot, 900.0f, 960.0f), RgbaColour32(control_style::kSelection));
  // Item 3 has the picture: its thumbnail is its middle square, red on the left and blue on the right.
  const float thumbnailY = RowCentre(3, 70.0f).y;
  // The picture's middle square covers its columns 16 to 47, half red and half blue. Comparing
  // channels rather than exact colours leaves room for filtering.
  const RgbaColour32 left = PixelAt(*shot, 90.0f + 28.0f + 10.0f, thumbnailY);
  const RgbaColour32 right = PixelAt(*shot, 90.0f + 28.0f + 106.0f, thumbnailY);
  EXPECT_GT(left.r, left.b);
  EXPECT_GT(right.b, right.r);
}

TEST_F(ScrollListTest, RowsShowTheirItemsTextAndFont) {
  FontLoadResult serif = engine.fonts().LoadShipped("DejaVu Serif");
  ASSERT_TRUE(serif) << serif.error->message;
  list->SetItems({{"Sans", nullptr, {}}, {"Serif", nullptr, serif.font}});
  engine.RunFrame();
  std::vector<std::string> texts;
  const RichTextLabel* serifLabel = nullptr;
  for (std::size_t i = 0; i < list->sceneObject().childCount(); ++i) {
    const SceneObject& row = list->sceneObject().child(i);
    // The fixture showed more rows than the two items need, so row objects that are switched off
    // are skipped.
    if (!row.activeSelf()) continue;
    const RichTextLabel* label = row.FindChild("Text")->FindComponent<RichTextLabel>();
    texts.push_back(label->text());
    if (label->text() == "Serif") serifLabel = label;
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Sans", "Serif"}));
  ASSERT_NE(serifLabel, nullptr);
  EXPECT_EQ(serifLabel->font(), serif.font);
  // Two rows take 280 of the 700, and the maximum must then be 0, not negative.
  EXPECT_EQ(list->maxScrollOffset(), 0.0f) << "two rows fit";
}

TEST_F(ScrollListTest, WarmFramesOfScrollingAllocateNothing) {
  pointer().MoveTo(RowCentre(2));
  // Twelve turns of 330 make 3960, past the 3500 maximum, so one pass meets both ends. As 330 is
  // no multiple of 140, rows are cut at varying places. Each pass ends at offset 0, where the next
  // one starts.
  const auto pass = [&] {
    for (int i = 0; i < 12; ++i) {
      pointer().Scroll(0.0f, -330.0f);
      engine.RunFrame();
    }
    for (int i = 0; i < 12; ++i) {
      pointer().Scroll(0.0f, 330.0f);
      engine.RunFrame();
    }
    engine.RunFrame();
  };
  pass();
  pass();
  // Created only after two passes, so that whatever is allocated on first use is not counted.
  testing::AllocationCounter counter;
  pass();
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(list->scrollOffset(), 0.0f);
}

}  // namespace
}  // namespace quillora
