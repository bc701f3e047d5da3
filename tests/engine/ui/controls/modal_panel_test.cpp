/*
 * Drives a modal panel through simulated taps, wheel turns and frames, and checks that it takes
 * input away from what lies beneath it. The fixture puts a Save button under the panel, and the
 * listeners and button actions append words to one journal, so a test reads both who received a
 * tap and in what order. Most tests follow the same path: open the panel, add its buttons, run a
 * frame, then tap at positions read back from the layout. Others measure the card, compare
 * rendered pixels, or look at the keyboard focus.
 */
#include "engine/ui/controls/modal_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/controls/controls_scene.h"
#include "engine/ui/controls/scroll_list.h"
#include "engine/ui/keyboard_input.h"

namespace quillora {
namespace {

// A "Save" button low on the screen, and the panel over everything, added last.
class ModalPanelTest : public ::testing::Test, protected testing::ControlsScene {
 protected:
  void SetUp() override {
    save = &Area("Save", {240.0f, 880.0f, 600.0f, 160.0f}).AddComponent<Button>([](Button& b) {
      b.SetText("Save");
    });
    save->clicked.AddListener([this] { journal.push_back("save"); });
    panel = &canvasObject->CreateChild("Dialog").AddComponent<ModalPanel>();
    engine.RunFrame();
  }
  // The middle of a panel button, in screen pixels.
  static Vector2D Centre(const Button& b) {
    const SceneObject& o = b.sceneObject();
    // The rectangle is in the button's own coordinates, so its middle is computed from its corner
    // before being transformed; the object's origin need not be the middle.
    const Rectangle2D r = o.FindComponent<RectLayout>()->rect();
    const Vector3D c = o.TransformPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f});
    return {c.x, c.y};
  }

  // The middle of the Save button's area: 240 + 600 / 2 = 540 and 880 + 160 / 2 = 960.
  static constexpr Vector2D kOnSave{540.0f, 960.0f};
  Button* save = nullptr;
  ModalPanel* panel = nullptr;
  std::vector<std::string> journal;
};

TEST_F(ModalPanelTest, AnOpenPanelTakesEveryPressMeantForWhatIsUnderIt) {
  Tap(kOnSave);
  EXPECT_EQ(journal, std::vector<std::string>{"save"}) << "closed, the panel is not in the way";
  panel->Open("Saved", "Your design is in the gallery.");
  // Buttons are added after Open, and a frame runs before a test asks Centre for their places.
  panel->AddButton("OK", [this] { journal.push_back("ok"); });
  engine.RunFrame();
  // One tap lands right on Save, the other two near opposite corners of the screen. None may reach
  // Save or close the panel.
  for (const Vector2D at : {kOnSave, Vector2D{20.0f, 20.0f}, Vector2D{1060.0f, 1900.0f}}) Tap(at);
  EXPECT_EQ(journal, std::vector<std::string>{"save"}) << "the button under the panel, and the corners";
  EXPECT_TRUE(panel->isOpen());
  EXPECT_FALSE(save->pressed());

  Tap(Centre(panel->button(0)));
  EXPECT_EQ(journal, (std::vector<std::string>{"save", "ok"}));
  EXPECT_FALSE(panel->isOpen());
  Tap(kOnSave);
  EXPECT_EQ(journal, (std::vector<std::string>{"save", "ok", "save"}));
}

// The action records whether the panel is open at the moment it runs. Closing first is what lets
// an action open a follow-up dialog: were the panel closed afterwards, it would shut the dialog
// just opened.
TEST_F(ModalPanelTest, AButtonClosesThePanelBeforeItsActionRuns) {
  panel->Open("Save failed", "The gallery refused the picture.");
  panel->AddButton("Try again", [this] {
    journal.push_back(panel->isOpen() ? "open" : "closed");
    // The action opens it again, as a second dialog.
    panel->Open("Saved", "");
    panel->AddButton("OK", {});
  });
  engine.RunFrame();
  Tap(Centre(panel->button(0)));
  EXPECT_EQ(journal, std::vector<std::string>{"closed"});
  ASSERT_TRUE(panel->isOpen());
  EXPECT_EQ(panel->title(), "Saved");
  // Opening again drops the earlier dialog's buttons, so "Try again" is gone and index 0 is now
  // "OK".
  ASSERT_EQ(panel->buttonCount(), 1u);
  EXPECT_EQ(panel->button(0).text(), "OK");
  Tap(Centre(panel->button(0)));
  EXPECT_FALSE(panel->isOpen()) << "a button without an action only closes";
  EXPECT_EQ(journal.size(), 1u);
}

// Buttons are indexed in the order they were added, while the role decides their place: "Keep" is
// added second and has index 1, yet stands to the left of "Discard".
TEST_F(ModalPanelTest, CancelComesFirstAndEachButtonRunsItsOwnAction) {
  panel->Open("Discard the design?", "What you have not saved is lost.");
  panel->AddButton("Discard", [this] { journal.push_back("discard"); });
  panel->AddButton(
      "Keep", [this] { journal.push_back("keep"); }, ModalButtonRole::Cancel);
  engine.RunFrame();
  ASSERT_EQ(panel->buttonCount(), 2u);
  const Vector2D discard = Centre(panel->button(0));
  const Vector2D keep = Centre(panel->button(1));
  EXPECT_LT(keep.x, discard.x) << "the cancel button on the left";
  EXPECT_EQ(keep.y, discard.y);
  EXPECT_NE(panel->button(1).colours().normal, panel->button(0).colours().normal);
  const auto shot = Render();
  SavePicture(*shot, "modal-panel");
  RgbaColour scrim = control_style::kScrim;  // blended premultiplied
  // The blend expects colour channels already multiplied by alpha, so red, green and blue are
  // scaled here and alpha stays as it is.
  scrim.r *= scrim.a;
  scrim.g *= scrim.a;
  scrim.b *= scrim.a;
  EXPECT_TRUE(Near(PixelAt(*shot, 20.0f, 20.0f), BlendOver(RgbaColour32(kBackground), scrim)))
      << "the scrim dims the screen";

  // The second dialog has a single button, so index 0 is "Discard" again. The journal then shows
  // that each tap ran one action and that nothing from the first dialog ran late.
  Tap(keep);
  panel->Open("Discard the design?", "");
  panel->AddButton("Discard", [this] { journal.push_back("discard"); });
  engine.RunFrame();
  Tap(Centre(panel->button(0)));
  EXPECT_EQ(journal, (std::vector<std::string>{"keep", "discard"}));
}

TEST_F(ModalPanelTest, TheCardGrowsWithItsMessageAndContent) {
  panel->Open("Title", "One line.");
  engine.RunFrame();
  const float oneLine = panel->card().rect().height;
  // Calling Open while the panel is already open replaces its text, and the card is measured anew
  // after the next frame.
  panel->Open("Title",
              "A message long enough to need several lines on a phone held upright, so that the card "
              "must grow to hold all of it without the text running over the buttons.");
  engine.RunFrame();
  const float severalLines = panel->card().rect().height;
  EXPECT_GT(severalLines, oneLine + 80.0f);
  panel->SetContentHeight(400.0f);
  // The card grows by the content's 400 and another 36. No frame runs in between, so the new
  // height must be readable as soon as SetContentHeight returns.
  EXPECT_NEAR(panel->card().rect().height, severalLines + 400.0f + 36.0f, 0.5f);
  EXPECT_TRUE(panel->content().activeInHierarchy());
}

TEST_F(ModalPanelTest, APanelOnARootCanvasOfItsOwnCoversTheScreensCanvas) {
  // The fixture's own panel stays closed here. Save sits on the fixture's canvas, so this checks
  // the order between two root canvases rather than between siblings on one.
  SceneObject& root = engine.screen().CreateObject("Dialogs");
  root.AddComponent<Canvas>().CoverScreen({static_cast<float>(kWidth), static_cast<float>(kHeight)});
  ModalPanel& dialogs = root.AddComponent<ModalPanel>();
  dialogs.Open("Allow notifications?", "Quillora reminds you of your designs.");
  dialogs.AddButton("Allow", [this] { journal.push_back("allow"); });
  engine.RunFrame();
  // The card spans the screen's width less one margin on each side.
  EXPECT_EQ(dialogs.card().rect().width, kWidth - 2.0f * ModalPanel::kCardMargin);
  Tap(kOnSave);
  EXPECT_TRUE(journal.empty()) << "the screen's button, under the other canvas";
  Tap(Centre(dialogs.button(0)));
  EXPECT_EQ(journal, std::vector<std::string>{"allow"});
}

TEST_F(ModalPanelTest, AListInTheContentIsAPickerThatTakesTapsAndTheWheel) {
  panel->Open("Choose a font", "");
  // With rows 140 high, 700 shows five of the twelve fonts, which leaves 12 * 140 - 700 = 980 to
  // scroll.
  panel->SetContentHeight(700.0f);
  SceneObject& listObject = panel->content().CreateChild("Fonts");
  control_parts::Stretch(listObject);
  ScrollList& fonts = listObject.AddComponent<ScrollList>();
  std::vector<ListItem> items;
  for (int i = 0; i < 12; ++i) items.push_back({"Font " + std::to_string(i), nullptr, {}});
  fonts.SetItems(std::move(items));
  // Starts at a value no row has, so a selection that never arrives cannot pass for one.
  int chosen = -1;
  fonts.selected.AddListener([&] { chosen = fonts.selectedIndex(); });
  panel->AddButton("Cancel", {}, ModalButtonRole::Cancel);
  engine.RunFrame();
  engine.RunFrame();  // the list sees the content's final size

  const Rectangle2D r = fonts.sceneObject().FindComponent<RectLayout>()->rect();
  EXPECT_NEAR(r.height, 700.0f, 0.5f);
  // Only y is used: the top edge of the list on the screen, from which the pointer positions below
  // are measured.
  const Vector3D top = fonts.sceneObject().TransformPoint({0.0f, r.yMax(), 0.0f});
  pointer().MoveTo(540.0f, top.y - 200.0f);
  pointer().Scroll(0.0f, -280.0f);  // two rows further down
  engine.RunFrame();
  EXPECT_FLOAT_EQ(fonts.scrollOffset(), 280.0f);
  // Half a row below the top edge. With 280 scrolled away, (280 + 70) / 140 = 2.5, which falls in
  // the row with index 2.
  Tap({540.0f, top.y - 70.0f});  // the top row
  EXPECT_EQ(chosen, 2);
  EXPECT_TRUE(panel->isOpen()) << "choosing does not close the panel by itself";
  SavePicture(*Render(), "modal-panel-picker");
  Tap(Centre(panel->button(0)));
  EXPECT_FALSE(panel->isOpen());
}

TEST_F(ModalPanelTest, OpeningTakesTheKeyboardFocusAway) {
  // A receiver that ignores all input; it exists only to hold the focus that Open has to take
  // away.
  class Field : public UiBehaviour, public KeyboardReceiver {
   public:
    void OnTextInput(std::string_view) override {}
    void OnPaste(std::string_view) override {}
    void OnKey(Key) override {}
    void OnFocusChanged(bool) override {}
  };
  Field& field = Area("Field", {100.0f, 1500.0f, 880.0f, 140.0f}).AddComponent<Field>();
  keyboard().Focus(field, field);
  panel->Open("Saved", "");
  // Checked without running a frame, so the focus must be gone by the time Open returns.
  EXPECT_EQ(keyboard().focused(), nullptr);
}

}  // namespace
}  // namespace quillora
