// Journeys through the circle studio, as a user makes them: type, bend, colour, save, share, go back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

#include "app/app_fixture.h"
#include "app/reference_picture.h"
#include "colour_picking/color_picker.h"
#include "device_services/save_to_gallery.h"
#include "engine/text/font.h"
#include "engine/text/font_library.h"
#include "engine/ui/controls/scroll_list.h"
#include "platform/texture_view.h"
#include "screens/kit.h"
#include "support/case_name.h"
#include "text_effects/circular_text_warp.h"

namespace quillora::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The dialog's message is compared with this text as a whole, so any change to the app's wording,
// even to its punctuation, must be made here too.
constexpr std::string_view kSavedText = "Saved! Your design is in the gallery, in the album Logos.";
constexpr std::string_view kNotSavedText =
    "Quillora could not save your design. Check that it may use the photo gallery, then try again.";

// Each test body begins on the circle studio's own screen, because SetUp starts the app and walks
// there from the menu. Calls then go through the simulated host, and the effect on the design is
// read from the text and its warp.
class CircleStudio : public AppJourney {
 protected:
  using AppJourney::AppJourney;

  void SetUp() override {
    host.Start();
    Tap("Canvas/Open circle studio");
    // A failed ASSERT in SetUp keeps GoogleTest from running the test body, so no test goes on
    // with the wrong screen open.
    ASSERT_EQ(host.screenName(), screens::kCircleStudio);
  }

  // Two lines typed, a larger circle with the letters inside it and turned to read at the bottom, and
  // a colour from the palette on the whole text.
  void MakeDesign() {
    // The line break stays in the input field only; the design joins the lines, as the first test
    // checks with "Roundabout".
    TypeLines({"Round", "about"});
    // An ASSERT that fails in this helper leaves the helper alone, and the calling test carries
    // on. The macro also needs the helper to return void.
    ASSERT_TRUE(host.SetSlider("Canvas/Effect panel/Radius", 240.0f));
    Tap("Canvas/Effect panel/Facing inside");
    ASSERT_TRUE(host.SetSlider("Canvas/Effect panel/Turn", 180.0f));
    Tap("Canvas/Tab Colour");
    SceneObject* palette = host.Find("Canvas/Colour panel/Palette");
    ASSERT_NE(palette, nullptr);
    // The tap is placed by fractions of the palette's rectangle, so it follows the palette when
    // the layout moves. With a palette 300 wide at x = 100, the tap lands at 100 + 300 * 0.66 =
    // 298.
    const Rectangle2D r = screens::ScreenRect(*palette);
    // Deep blue: two thirds across, low on the palette.
    host.TapAt({r.x + r.width * 0.66f, r.y + r.height * 0.35f});
  }

  // The result is dereferenced at once, so the design text's object must carry the warp: call this
  // only while the circle studio is open.
  Dralune::CircularTextWarp& Circle() {
    return *DesignText().sceneObject().FindComponent<Dralune::CircularTextWarp>();
  }
};

TEST_F(CircleStudio, ASavedDesignIsAPngInLogosShowingTheTextWhereTheDesignHadIt) {
  MakeDesign();
  EXPECT_EQ(Script().field->text(), "Round\nabout") << "the field keeps the lines as typed";
  EXPECT_EQ(DesignText().text(), "Roundabout") << "the design's text has no line break";
  // 240 and 180 have exact float values, so plain equality holds only if the sliders hand their
  // values to the warp unrounded.
  EXPECT_EQ(Circle().Radius(), 240.0f);
  EXPECT_TRUE(Circle().FacingInside());
  EXPECT_EQ(Circle().RotationOffset(), 180.0f);
  // One corner stands for the whole text here; ThePaletteColoursTheChosenTargetOnly checks all
  // four.
  const RgbaColour picked = DesignText().cornerColours()[0];
  EXPECT_GT(picked.b, picked.r + 0.3f) << "the palette's blue is on the text";

  Tap("Canvas/Save");
  // Saving takes some frames, and the dialog opens at its end. The wait is an ASSERT because the
  // lines below read the last dialog and the first saved file, which must exist.
  ASSERT_TRUE(FramesUntil([&] { return host.dialogs().openCount() == 1; }));
  ASSERT_EQ(host.gallery().saved().size(), 1u);
  const std::filesystem::path saved = host.gallery().saved().front();
  EXPECT_EQ(saved.parent_path().filename(), "Logos");
  // The prefix holds a time stamp down to the second, so it matches only while the app runs on a
  // fixed clock. StartsWith leaves open what follows the stamp.
  EXPECT_THAT(saved.filename().string(), StartsWith("Logo-2026Dec30-09-41-07AM"));
  EXPECT_EQ(saved.extension(), ".png");
  EXPECT_EQ(host.dialogs().shown().back().message, kSavedText);
  EXPECT_EQ(host.dialogs().shown().back().buttons, std::vector<std::string>{"OK"});

  ImageTexture picture;
  // The picture is read back from the saved file, so encoding and writing are tested along with
  // drawing.
  ASSERT_TRUE(LoadImageFile(saved, picture));
  EXPECT_EQ(picture.width(), 1000);
  EXPECT_EQ(picture.height(), 720);
  // With the default tolerance, 0.4% of the 1000 x 720 = 720000 pixels may stray: 2880 pixels with
  // a channel off by more than 40 still pass, 2881 fail.
  EXPECT_TRUE(MatchesReference(picture, "circle-design"));

  ASSERT_TRUE(host.dialogs().PressButton(0));
  host.Settle();
  EXPECT_EQ(host.dialogs().openCount(), 0u);
}

// Only the gallery's behaviour changes. The inherited SetUp still opens the studio, and the
// constructor reaches AppJourney's through the using-declaration in CircleStudio.
class CircleStudioRefusingGallery : public CircleStudio {
 protected:
  CircleStudioRefusingGallery() : CircleStudio({}, Gallery::Refusing) {}
};

TEST_F(CircleStudioRefusingGallery, ASaveTheGalleryRefusesShowsTheErrorText) {
  MakeDesign();
  Tap("Canvas/Save");
  // A refused save ends in a dialog just as a good one does, so the wait is the same and only the
  // message and the empty gallery tell the two apart.
  ASSERT_TRUE(FramesUntil([&] { return host.dialogs().openCount() == 1; }));
  EXPECT_TRUE(host.gallery().saved().empty());
  EXPECT_EQ(host.dialogs().shown().back().message, kNotSavedText);
}

TEST_F(CircleStudio, SharingTheDesignPutsAJpegInTheOutbox) {
  MakeDesign();
  Tap("Canvas/Share");
  ASSERT_TRUE(FramesUntil([&] { return host.shareSheets().shares().size() == 1; }));
  const std::filesystem::path share = host.shareSheets().shares().front();
  // A share is a folder in the outbox, and the picture lies in it under a fixed name.
  const std::filesystem::path jpeg = share / "picture-1.jpg";
  ASSERT_TRUE(std::filesystem::exists(jpeg)) << share;
  ImageTexture picture;
  ASSERT_TRUE(LoadImageFile(jpeg, picture));
  // The shared picture has the same size as the saved PNG. JPEG is lossy, so its pixels cannot be
  // expected to equal the design's exactly.
  EXPECT_EQ(picture.width(), 1000);
  EXPECT_EQ(picture.height(), 720);
}

TEST_F(CircleStudio, BackLeadsToTheMenu) {
  Tap("Canvas/Back");
  EXPECT_EQ(host.screenName(), screens::kMenuScreen);
  // Finding one of the menu's own buttons shows that its objects are there, beyond the screen's
  // name.
  EXPECT_NE(host.Find("Canvas/Open circle studio"), nullptr);
}

TEST_F(CircleStudio, AGoodFontFileBecomesTheDesignsFontAndABrokenOneLeavesIt) {
  Tap("Canvas/Tab Font");
  FontLibrary fonts;
  // A shipped font file plays the part of the user's file, so its real family name can be checked
  // after the import.
  auto serif = fonts.FindShipped("DejaVu Serif", FontStyle::Normal, true);
  ASSERT_TRUE(serif.has_value());
  // The pick is queued before the tap, so that it is waiting when the import button opens the
  // picker.
  host.filePicker().QueuePick(serif->path);
  Tap("Canvas/Font panel/Import TTF");
  ASSERT_TRUE(FramesUntil([&] { return Script().importedFont() != nullptr; }));
  EXPECT_EQ(DesignText().font()->familyName(), "DejaVu Serif");
  const ScrollList& list = *Script().fontList;
  ASSERT_EQ(list.itemCount(), FontLibrary::kShippedFamilies.size() + 1) << "the imported font joins the list";
  // The last entry must hold the very font object the design uses; an equal family name would not
  // prove that.
  EXPECT_EQ(list.item(list.itemCount() - 1).font, DesignText().font());
  // The index is signed and the count unsigned, hence the cast. With 4 entries the imported font
  // is selected at index 3.
  EXPECT_EQ(list.selectedIndex(), static_cast<int>(list.itemCount()) - 1);
  // Holding the pointer keeps this font alive, so a later font cannot take its address and pass
  // the comparison below by chance.
  const std::shared_ptr<Font> before = DesignText().font();

  const std::filesystem::path broken = folder.path() / "broken.otf";
  // The text opens with the four-byte signature of an OpenType font with CFF outlines, so a check
  // of the signature alone would accept it. The temporary stream closes at the end of the
  // statement, so the file is complete before it is picked.
  std::ofstream(broken, std::ios::binary) << "OTTO and then nothing a font needs";
  host.filePicker().QueuePick(broken);
  Tap("Canvas/Font panel/Import OTF");
  // A refused import changes no font to wait for, so the test lets the app settle and then looks.
  host.Settle();
  EXPECT_EQ(DesignText().font(), before) << "a broken file leaves the font as it was";
  EXPECT_EQ(list.itemCount(), FontLibrary::kShippedFamilies.size() + 1);
  RichTextLabel* status = host.Find("Canvas/Font panel/Status")->FindComponent<RichTextLabel>();
  EXPECT_THAT(status->text(), HasSubstr("font is unchanged"));
}

TEST_F(CircleStudio, AShippedFontChosenInTheListDrawsTheText) {
  Tap("Canvas/Tab Font");
  const ScrollList& list = *Script().fontList;
  // This pins which family sits in the third row, so the tap below can be judged by name.
  ASSERT_EQ(list.item(2).text, "DejaVu Sans Mono");
  // Rows count down from the list's top edge, and 2.5 row heights is the middle of row 2. With
  // rows 40 high the tap is 100 below the top, within the 80 to 120 that row 2 covers while the
  // list is not scrolled.
  host.TapAt({screens::ScreenCentre(list.sceneObject()).x,
              screens::ScreenRect(list.sceneObject()).yMax() - list.itemHeight() * 2.5f});
  EXPECT_EQ(list.selectedIndex(), 2);
  EXPECT_EQ(DesignText().font()->familyName(), "DejaVu Sans Mono");
}

struct ColourTargetCase {
  const char* name;
  // Completes the object path "Canvas/Colour panel/Target ", so it must match the button's name in
  // the scene.
  const char* button;
  // Which of the design's colours take the pick.
  bool bottomCorners;
  bool topCorners;
  bool card;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// the type.
void PrintTo(const ColourTargetCase& c, std::ostream* os) {
  *os << c.name;
}

class CircleStudioColours : public CircleStudio, public ::testing::WithParamInterface<ColourTargetCase> {};

TEST_P(CircleStudioColours, ThePaletteColoursTheChosenTargetOnly) {
  const ColourTargetCase& c = GetParam();
  Tap("Canvas/Tab Colour");
  Tap(std::string("Canvas/Colour panel/Target ") + c.button);
  // Both "before" values are copies, taken ahead of the pick; a reference would show the new
  // colour.
  const std::array<RgbaColour, 4> cornersBefore = DesignText().cornerColours();
  const RgbaColour cardBefore = Script().designCard->colour();
  const Rectangle2D r = screens::ScreenRect(*host.Find("Canvas/Colour panel/Palette"));
  host.TapAt({r.x + r.width * 0.05f, r.y + r.height * 0.5f});  // a strong red
  // The expected colour is what the picker itself reports, so the comparisons can be exact without
  // knowing the palette's pixels.
  const RgbaColour red = Script().picker->Result;
  // Guards the checks below: if the tap had missed the red, a target could equal the picker's
  // colour without having taken it.
  ASSERT_GT(red.r, red.b + 0.5f);
  // Alpha is left out, so only the hue given by the pick is compared.
  auto is = [](RgbaColour a, RgbaColour b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  const std::array<RgbaColour, 4> corners = DesignText().cornerColours();
  // Comparing with the flag tests both directions: a chosen corner must be red and an unchosen one
  // must not. For "Top corners", corners 0 and 3 must differ from the pick while 1 and 2 equal it.
  EXPECT_EQ(is(corners[0], red), c.bottomCorners);
  EXPECT_EQ(is(corners[3], red), c.bottomCorners);
  EXPECT_EQ(is(corners[1], red), c.topCorners);
  EXPECT_EQ(is(corners[2], red), c.topCorners);
  // Not being red is too weak for an unchosen target; it must also keep its earlier colour.
  if (!c.bottomCorners) {
    EXPECT_TRUE(is(corners[0], cornersBefore[0]));
  }
  EXPECT_EQ(is(Script().designCard->colour(), red), c.card);
  if (!c.card) {
    EXPECT_TRUE(is(Script().designCard->colour(), cardBefore));
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, CircleStudioColours,
                         ::testing::Values(ColourTargetCase{"text", "Text", true, true, false},
                                           ColourTargetCase{"top_corners", "Top corners", false, true, false},
                                           ColourTargetCase{"bottom_corners", "Bottom corners", true, false,
                                                            false},
                                           ColourTargetCase{"background", "Background", false, false, true}),
                         CaseName());

TEST_F(CircleStudio, AGalleryPictureIsShownInsideTheDesign) {
  Tap("Canvas/Tab Picture");
  host.gallery().ScriptSelection({ShippedAssets()->folder / "sample-picture.png"});
  Tap("Canvas/Picture panel/Add picture");
  // The texture comes some frames after the tap. The test waits for it and then settles, so size,
  // alpha and position are read from a view at rest.
  ASSERT_TRUE(FramesUntil([&] { return Script().picture->texture() != nullptr; }));
  host.Settle();
  const TextureView& view = *Script().picture;
  // The texture keeps the file's own 800 x 600, whatever size the view has on the screen.
  EXPECT_EQ(view.texture()->width(), 800);
  EXPECT_EQ(view.texture()->height(), 600);
  EXPECT_EQ(view.colour().a, 1.0f) << "the view shows the picture once it has come";
  // Inside the design area.
  const Rectangle2D design = screens::ScreenRect(*host.Find("Canvas/Design"));
  const Rectangle2D shown = screens::ScreenRect(view.sceneObject());
  // Each edge is checked on its own, and a picture that just touches the design's edge still
  // passes.
  EXPECT_GE(shown.x, design.x);
  EXPECT_LE(shown.xMax(), design.xMax());
  EXPECT_GE(shown.y, design.y);
  EXPECT_LE(shown.yMax(), design.yMax());
}

}  // namespace
}  // namespace quillora::testing
