/*
 * Opens the panels for dialogs, the gallery, font files and sharing as components of the app ask
 * for them, and answers them as a person would. A typical test makes the request, runs Frame so
 * that the panel appears, taps a button by its label and runs Frame again before it checks the
 * outcome. The panels, services, log and temporary folder come from the PanelsTest fixture, and
 * the derived fixtures add the files and components that one kind of panel needs.
 */
#include "desktop/window/service_panels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "device_services/font_file_importer.h"
#include "device_services/open_gallery.h"
#include "device_services/share.h"
#include "engine/media/image_codec.h"
#include "platform/alert_dialog.h"
#include "platform/image_texture.h"
#include "platform/scene_object.h"
#include "platform/texture_view.h"
#include "window/panels_fixture.h"

namespace quillora {
namespace {

using testing::Asker;
using testing::PanelsTest;

// The whole line must match, "[info] " included; a line that merely contains the text does not
// count.
bool Logged(const testing::LogCapture& log, std::string_view text) {
  for (const std::string& line : log.texts()) {
    if (line == text) return true;
  }
  return false;
}

TEST_F(PanelsTest, ADialogsButtonClosesItAndItsCallbackRunsOnTheMainThread) {
  Asker& asker = app.screen().CreateObject("Asker").AddComponent<Asker>();
  std::vector<std::string> pressed;
  // A default id equals that of no running thread, so the comparison below also fails if the
  // callback never runs.
  std::thread::id ranOn;
  auto dialog = dialogs->Create(AlertDialogStyle::Default);
  dialog->SetTitle("Saved");
  dialog->SetMessage("Your logo is in the gallery.");
  dialog->AddButton("Keep", [&] {
    pressed.push_back("Keep");
    ranOn = std::this_thread::get_id();
  });
  dialog->AddCancelButton("Undo", [&] { pressed.push_back("Undo"); });
  dialog->Show(asker);
  Frame();
  EXPECT_EQ(panels.modal(), "dialog");
  // The labels are compared in order: Keep was added first, so it is listed first.
  EXPECT_EQ(panels.ButtonLabels(), (std::vector<std::string>{"Keep", "Undo"}));
  EXPECT_TRUE(panels.Claims({10, 10})) << "a modal panel takes every press";

  ASSERT_TRUE(Tap("Keep"));
  // The dialog is closed and its callback has run by the time Tap returns; the panel itself is
  // checked after the next Frame.
  EXPECT_EQ(dialogs->openCount(), 0u);
  EXPECT_EQ(pressed, std::vector<std::string>{"Keep"});
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  Frame();
  EXPECT_EQ(panels.modal(), "");
  EXPECT_FALSE(panels.Claims({10, 10}));
}

TEST_F(PanelsTest, APressOutsideADialogsButtonsDoesNothing) {
  Asker& asker = app.screen().CreateObject("Asker").AddComponent<Asker>();
  int pressed = 0;
  auto dialog = dialogs->Create(AlertDialogStyle::Default);
  dialog->SetMessage("Only the button closes me.");
  dialog->AddButton("OK", [&] { ++pressed; });
  dialog->Show(asker);
  Frame();
  // The pointer is driven by hand here, since Tap goes by a button's label and this point has
  // none.
  panels.pointer().MoveTo({20, 20});  // on the dimmed screen
  panels.pointer().Press();
  panels.pointer().Release();
  panels.Update();
  Frame();
  EXPECT_EQ(dialogs->openCount(), 1u);
  EXPECT_EQ(pressed, 0);
}

class GalleryPanelTest : public PanelsTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.path() / "gallery" / "Logos");
    // The sides differ, so the width of 8 checked later cannot be confused with the height of 4.
    ImageTexture picture(8, 4, "red");
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) picture.SetPixel32(x, y, {200, 30, 30, 255});
    }
    picture.Apply();
    auto png = EncodePng(picture);
    ASSERT_TRUE(png);
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before a test opens the gallery.
    std::ofstream(folder.path() / "gallery" / "Logos" / "Logo-1.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    SceneObject& object = app.screen().CreateObject("Picture");
    // The view and the opener sit on the same object; nothing else here tells the opener where to
    // show the picture.
    view = &object.AddComponent<TextureView>();
    opener = &object.AddComponent<OpenGallery>();
  }
  TextureView* view = nullptr;
  OpenGallery* opener = nullptr;
};

TEST_F(GalleryPanelTest, ThePickedPictureIsShownOnTheView) {
  opener->OpenPhoneGallery();
  Frame();
  ASSERT_EQ(panels.modal(), "gallery");
  ASSERT_TRUE(Tap("Logos / Logo-1.png"));
  Frame();  // the selection's answer asks for the picture, which the gallery's worker loads
  // Without this wait the next Frame could run before the worker has finished, and the view might
  // still have no texture.
  gallery->WaitForIdle();
  Frame();
  EXPECT_TRUE(opener->Done);
  ASSERT_NE(view->texture(), nullptr);
  EXPECT_EQ(view->texture()->width(), 8);
  EXPECT_EQ(panels.modal(), "");
}

TEST_F(GalleryPanelTest, CancelChoosesNothingWhichTheImportTakesAsCancelled) {
  opener->OpenPhoneGallery();
  Frame();
  ASSERT_TRUE(Tap("Cancel"));
  Frame();
  // Cancelling arrives as a selection of 0 items, so Done stays false and the view stays empty.
  EXPECT_TRUE(Logged(log, "[info] Selected media content: 0"));
  EXPECT_FALSE(opener->Done);
  EXPECT_EQ(view->texture(), nullptr);
  EXPECT_EQ(panels.modal(), "");
}

class FontPanelTest : public PanelsTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(fonts() / "Display");
    // One name for each case: a font in a subfolder, an extension in capitals, a font of the other
    // type and a file that is no font. The contents can be plain text because these tests check
    // only which path is chosen.
    for (const char* name : {"Display/Grand.ttf", "Plain.TTF", "Round.otf", "notes.txt"}) {
      std::ofstream(fonts() / name) << "not really a font";
    }
    importer = &app.screen().CreateObject("Font import").AddComponent<FontFileImporter>();
  }
  FontFileImporter* importer = nullptr;
};

TEST_F(FontPanelTest, TheFontFoldersLeadToFilesOfTheAskedType) {
  importer->OpenFontFileTTF();
  Frame();
  ASSERT_EQ(panels.modal(), "fonts");
  ASSERT_TRUE(Tap(fonts().string()));
  // The subfolder is marked with a slash and comes before the files, and "Plain.TTF" passes the
  // filter despite its capitals. Cancel and Up follow the entries.
  EXPECT_EQ(panels.ButtonLabels(), (std::vector<std::string>{"Display/", "Plain.TTF", "Cancel", "Up"}))
      << "TrueType asked: no .otf, no other files";
  ASSERT_TRUE(Tap("Display/"));
  ASSERT_TRUE(Tap("Grand.ttf"));
  Frame();
  EXPECT_EQ(importer->FontPath, (fonts() / "Display" / "Grand.ttf").string());
  EXPECT_EQ(panels.modal(), "");
}

TEST_F(FontPanelTest, AFileFarDownALongFolderIsReachedByScrolling) {
  std::filesystem::create_directories(fonts() / "Many");
  // Starting at 10 keeps all numbers at two digits, so Face39.ttf is the last of the 30 files in
  // name order and the farthest to scroll to.
  for (int i = 10; i < 40; ++i)
    std::ofstream(fonts() / "Many" / ("Face" + std::to_string(i) + ".ttf")) << "x";
  importer->OpenFontFileTTF();
  Frame();
  ASSERT_TRUE(Tap(fonts().string()));
  ASSERT_TRUE(Tap("Many/"));
  ASSERT_TRUE(Tap("Face39.ttf"));
  Frame();
  EXPECT_EQ(importer->FontPath, (fonts() / "Many" / "Face39.ttf").string());
}

TEST_F(FontPanelTest, CancelLeavesTheFontPathAsItWas) {
  // A path set beforehand shows that cancelling neither clears nor replaces it.
  importer->FontPath = "/kept.ttf";
  importer->OpenFontFileOTF();
  Frame();
  ASSERT_TRUE(Tap("Cancel"));
  Frame();
  EXPECT_TRUE(Logged(log, "[info] Operation cancelled"));
  EXPECT_EQ(importer->FontPath, "/kept.ttf");
}

TEST_F(FontPanelTest, UpFromAFolderReachesItsParentAndAnyFolderBeyond) {
  importer->OpenFontFileOTF();
  Frame();
  ASSERT_TRUE(Tap(fonts().string()));
  ASSERT_TRUE(Tap("Up"));
  const auto labels = panels.ButtonLabels();
  // Searched for rather than compared with a full list, since the parent may hold other folders
  // too.
  EXPECT_NE(std::find(labels.begin(), labels.end(), "fonts/"), labels.end())
      << "the parent of the font folder lists it";
}

class SharePanelTest : public PanelsTest {
 protected:
  void SetUp() override { sharer = &app.screen().CreateObject("Share").AddComponent<share>(); }
  share* sharer = nullptr;
};

TEST_F(SharePanelTest, CancelGivesTheCancelledCodeAndWritesNothing) {
  sharer->ShareApp();
  Frame();
  ASSERT_EQ(panels.modal(), "share");
  ASSERT_TRUE(Tap("Cancel"));
  Frame();
  EXPECT_TRUE(Logged(log, "[info] Share Sheet was closed. Result code: Cancelled"));
  // Not even the folder for shares is made when the person cancels.
  EXPECT_FALSE(std::filesystem::exists(shares()));
  EXPECT_EQ(clipboard, "");
}

TEST_F(SharePanelTest, TheAppsTextGoesToTheChosenFolderOrTheClipboardAsDone) {
  sharer->ShareApp();
  Frame();
  ASSERT_TRUE(Tap("Save into Shares"));
  Frame();
  EXPECT_TRUE(Logged(log, "[info] Share Sheet was closed. Result code: Done"));
  // The first share in a fresh folder gets the number 0001.
  std::ifstream written(shares() / "share-0001" / "message.txt");
  std::stringstream text;
  text << written.rdbuf();
  EXPECT_NE(text.str().find("Quillora"), std::string::npos) << text.str();

  sharer->ShareApp();
  Frame();
  ASSERT_TRUE(Tap("Copy to the clipboard"));
  Frame();
  // Compared with the file written by the first share, so both targets must give the very same
  // text.
  EXPECT_EQ(clipboard, text.str());
}

TEST_F(SharePanelTest, APictureIsOfferedFoldersButNotTheClipboard) {
  ImageTexture picture(4, 4, "design");
  picture.Apply();
  // The component gets only the address, so the picture has to stay in scope until the share is
  // written.
  sharer->screenshot = &picture;
  sharer->ShareImage();
  Frame();
  // The same sheet offers the clipboard for text; for a picture that button is absent.
  EXPECT_EQ(panels.ButtonLabels(), (std::vector<std::string>{"Save into Shares", "Cancel"}));
  ASSERT_TRUE(Tap("Save into Shares"));
  Frame();
  EXPECT_TRUE(std::filesystem::exists(shares() / "share-0001" / "picture-1.jpg"));
}

}  // namespace
}  // namespace quillora
