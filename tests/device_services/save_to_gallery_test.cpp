/*
 * Checks how SaveToGallery turns its picture into a PNG in the album folder and reports the
 * outcome in a dialog. SavePicToGallery names the file after the local time, encodes the picture
 * and hands the bytes to the gallery. The gallery's answer comes in a later frame; then the dialog
 * texts are read from the labels and the dialog is shown. A press on the button reaches the
 * component in a frame after that. Tests that need other services build an engine of their own.
 */
#include "device_services/save_to_gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "device_fixture.h"
#include "engine/media/image_codec.h"
#include "platform/alert_dialog.h"
#include "platform/plain_text_label.h"
#include "platform/scene_object.h"
#include "support/case_name.h"

namespace quillora {
namespace {

using Lines = std::vector<std::string>;

// Shown when the object for the text is not set or has no label; an empty label does not lead
// here.
const std::string kDefaultSuccess =
    "Your logo image has been saved to your photo gallery in a folder named Logos";
const std::string kDefaultError =
    "Your logo has not been saved, does this application have the required permissions?";
// The fixture's clock stands at 2024-03-05 14:07:09; on the twelve-hour clock 14 becomes 02, with
// PM at the end.
const std::string kSavedName = "Logo-2024Mar05-02-07-09PM.png";

class SaveToGalleryTest : public testing::DeviceServicesTest {
 protected:
  // An opaque red pixel and a half-transparent blue one in opposite corners make a flipped picture
  // or a lost alpha value show up in the pixel comparison.
  void SetUp() override {
    picture->SetPixel32(0, 0, {255, 0, 0, 255});
    picture->SetPixel32(3, 2, {0, 0, 255, 128});
    save = &engine.screen().CreateObject("Save").AddComponent<SaveToGallery>();
    save->Picture = picture.get();
  }

  PlainTextLabel& Label(const char* object, const char* text) {
    auto& label = engine.screen().CreateObject(object).AddComponent<PlainTextLabel>();
    label.SetText(text);
    return label;
  }

  std::filesystem::path Album() const { return gallery->root() / "Logos"; }

  std::shared_ptr<ImageTexture> picture = std::make_shared<ImageTexture>(4, 3, "design");
  SaveToGallery* save = nullptr;
};

TEST_F(SaveToGalleryTest, SavesAPngNamedAfterTheLocalTimeAndConfirmsInADialog) {
  save->SuccessMessageObject = &Label("Success", "Saved!").sceneObject();
  save->OkButtonTextObject = &Label("Button", "Fine").sceneObject();
  save->SavePicToGallery();
  EXPECT_TRUE(dialogs->shown().empty()) << "the answer comes later";
  FramesAfterTheGallery(engine);

  const std::filesystem::path file = Album() / kSavedName;
  ASSERT_TRUE(std::filesystem::exists(file));
  ImageTexture loaded;
  ASSERT_TRUE(LoadImageFile(file, loaded));
  EXPECT_EQ(loaded.width(), 4);
  EXPECT_EQ(loaded.height(), 3);
  const auto pixels = *loaded.GetPixels32();
  const auto expected = *picture->GetPixels32();
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), expected.begin(), expected.end()));

  const auto shown = dialogs->shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].style, AlertDialogStyle::Default);
  EXPECT_EQ(shown[0].title, "");
  EXPECT_EQ(shown[0].message, "Saved!");
  EXPECT_EQ(shown[0].buttons, Lines{"Fine"});
  EXPECT_EQ(TakeLog(), (Lines{"[info] Gallery: saved " + std::to_string(std::filesystem::file_size(file)) +
                                  " bytes as 'Logos/" + kSavedName + "'.",
                              "[info] Save media to gallery finished successfully.",
                              "[info] Alert dialog shown: title '', message 'Saved!', buttons 'Fine'."}));

  // The press is logged by the dialog at once, while the component's own line waits for the next
  // frame.
  ASSERT_TRUE(dialogs->PressButton(0));
  EXPECT_TRUE(TakeLog() == Lines{"[info] Alert dialog closed with the button 'Fine'."})
      << "the callback waits";
  engine.RunFrame();
  EXPECT_EQ(TakeLog(), Lines{"[info] Yes button clicked"});
}

// Which text each slot shows, for every way its object can be set up.
enum class Slot { Missing, NoLabel, EmptyLabel, Label, DestroyedObject, DestroyedLabel };

struct DialogCase {
  const char* name;
  bool fail;
  Slot message;
  Slot button;
  std::string expectedMessage;
  std::string expectedButton;
};

void PrintTo(const DialogCase& c, std::ostream* os) {
  *os << c.name;
}

class DialogTexts : public SaveToGalleryTest, public ::testing::WithParamInterface<DialogCase> {
 protected:
  // Builds the object in the state the slot names. The label has its text before anything is
  // destroyed, so a fallback in those cases comes from the destruction. DestroyedLabel leaves the
  // object standing, while DestroyedObject returns a reference to an object that is gone.
  Ref<SceneObject> Object(Slot slot, const char* name, const char* text) {
    if (slot == Slot::Missing) return nullptr;
    SceneObject& object = engine.screen().CreateObject(name);
    if (slot == Slot::NoLabel) return &object;
    auto& label = object.AddComponent<PlainTextLabel>();
    label.SetText(slot == Slot::EmptyLabel ? "" : text);
    if (slot == Slot::DestroyedObject) DestroyObject(object);
    if (slot == Slot::DestroyedLabel) DestroyComponent(label);
    return &object;
  }
};

TEST_P(DialogTexts, FallBackToTheFixedEnglishTextOnlyWithoutAnObjectOrLabel) {
  const DialogCase& c = GetParam();
  if (c.fail) {
    // A file where the album's folder should be: a real failure of the save.
    std::filesystem::create_directories(gallery->root());
    // The root folder has to exist before the stream can create a file in it. That file then holds
    // the name Logos, so the gallery cannot make the folder and answers with its own error.
    std::ofstream(gallery->root() / "Logos") << "in the way";
  }
  Ref<SceneObject> message = Object(c.message, "Message", c.fail ? "Failed." : "Done.");
  (c.fail ? save->ErrorMessageObject : save->SuccessMessageObject) = message;
  // The other outcome's object never matters.
  (c.fail ? save->SuccessMessageObject : save->ErrorMessageObject) =
      &Label("Other", "not this one").sceneObject();
  save->OkButtonTextObject = Object(c.button, "Button", "Close");
  save->SavePicToGallery();
  FramesAfterTheGallery(engine);
  const auto shown = dialogs->shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "");
  EXPECT_EQ(shown[0].message, c.expectedMessage);
  EXPECT_EQ(shown[0].buttons, Lines{c.expectedButton});
  const auto lines = log.texts();
  const std::string outcome =
      c.fail ? "[info] Save media to gallery failed with error. Error: The album folder '" +
                   (gallery->root() / "Logos").string() + "' cannot be made: Not a directory."
             : "[info] Save media to gallery finished successfully.";
  EXPECT_NE(std::find(lines.begin(), lines.end(), outcome), lines.end()) << ::testing::PrintToString(lines);
}

// An empty label is shown as it is, whereas Missing, NoLabel and both destroyed states give the
// fixed text. Message and button are decided apart: FailureObjectWithoutLabel falls back for the
// message but not for the button.
INSTANTIATE_TEST_SUITE_P(
    Slots, DialogTexts,
    ::testing::Values(
        DialogCase{"SuccessWithLabels", false, Slot::Label, Slot::Label, "Done.", "Close"},
        DialogCase{"SuccessEmptyLabel", false, Slot::EmptyLabel, Slot::Label, "", "Close"},
        DialogCase{"SuccessNothingAssigned", false, Slot::Missing, Slot::Missing, kDefaultSuccess, "OK"},
        DialogCase{"SuccessDestroyedObject", false, Slot::DestroyedObject, Slot::DestroyedLabel,
                   kDefaultSuccess, "OK"},
        DialogCase{"FailureWithLabels", true, Slot::Label, Slot::Label, "Failed.", "Close"},
        DialogCase{"FailureObjectWithoutLabel", true, Slot::NoLabel, Slot::EmptyLabel, kDefaultError, ""},
        DialogCase{"FailureDestroyedLabel", true, Slot::DestroyedLabel, Slot::NoLabel, kDefaultError, "OK"}),
    testing::CaseName());

TEST_F(SaveToGalleryTest, TextsAreReadWhenTheGalleryAnswersNotWhenTheSaveStarts) {
  PlainTextLabel& message = Label("Success", "Saved");
  save->SuccessMessageObject = &message.sceneObject();
  save->SavePicToGallery();
  message.SetText("Gespeichert");
  FramesAfterTheGallery(engine);
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->shown()[0].message, "Gespeichert");
}

struct NameCase {
  LocalDateTime now;
  const char* culture;
  const char* file;
};

// The hour runs on the twelve-hour clock with two digits: 0:30:15 gives 12-30-15AM, 12:00:00 gives
// 12-00-00PM and 9:05:07 gives 09-05-07AM. The month's name comes from the culture, Mar or März,
// and so does the AM or PM mark.
TEST_F(SaveToGalleryTest, TheFileNameFollowsTheLocalTimeInTheDevicesCulture) {
  const NameCase cases[] = {
      {testing::At(2024, 3, 5, 0, 30, 15), "en_US", "Logo-2024Mar05-12-30-15AM.png"},
      {testing::At(2024, 3, 5, 12, 0, 0), "en_US", "Logo-2024Mar05-12-00-00PM.png"},
      {testing::At(2026, 12, 30, 9, 5, 7), "en_US", "Logo-2026Dec30-09-05-07AM.png"},
      // Without designators the name ends with the seconds.
      {testing::At(2024, 3, 5, 14, 5, 9), "de_DE", "Logo-2024März05-02-05-09.png"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.file);
    auto clock = std::make_shared<FixedLocalClock>(c.now);
    EngineOptions options = MakeOptions();
    options.calendar = std::make_shared<DesktopCalendar>(clock, c.culture);
    // The calendar is handed over in the options, so each case gets its own engine. The engines
    // share the fixture's gallery, and as the names in the table differ, no earlier round can
    // satisfy a later check.
    Engine other(options);
    auto& component = other.screen().CreateObject("Save").AddComponent<SaveToGallery>();
    component.Picture = picture.get();
    component.SavePicToGallery();
    FramesAfterTheGallery(other);
    EXPECT_TRUE(std::filesystem::exists(Album() / c.file));
  }
}

TEST_F(SaveToGalleryTest, TwoSavesInOneSecondKeepBothPicturesAndSaySo) {
  save->SavePicToGallery();
  // Changed between the two calls with no frame run. The first file still has no green here, so
  // the pixels are taken during SavePicToGallery and not when the answer arrives.
  picture->SetPixel32(1, 1, {0, 255, 0, 255});
  save->SavePicToGallery();
  FramesAfterTheGallery(engine);
  const std::filesystem::path second = Album() / "Logo-2024Mar05-02-07-09PM (2).png";
  EXPECT_EQ(gallery->saved(), (std::vector<std::filesystem::path>{Album() / kSavedName, second}));
  ImageTexture first;
  ASSERT_TRUE(LoadImageFile(Album() / kSavedName, first));
  EXPECT_EQ((*first.GetPixel(1, 1)).g, 0.0f) << "the first picture is kept as it was";
  const auto lines = log.texts();
  EXPECT_NE(
      std::find(
          lines.begin(), lines.end(),
          "[info] Gallery: 'Logos/" + kSavedName +
              "' already exists and is kept; the new picture is saved as 'Logos/Logo-2024Mar05-02-07-09PM "
              "(2).png'."),
      lines.end());
  EXPECT_EQ(dialogs->shown().size(), 2u);
}

TEST_F(SaveToGalleryTest, WithoutAPictureNothingIsSavedAndNoDialogShown) {
  save->Picture = nullptr;
  save->SavePicToGallery();
  engine.RunFrame();
  // The missing root folder shows that the gallery wrote nothing; the log line is the one trace of
  // the call.
  EXPECT_FALSE(std::filesystem::exists(gallery->root()));
  EXPECT_TRUE(dialogs->shown().empty());
  EXPECT_EQ(TakeLog(), Lines{"[info] Save media to gallery skipped: there is no picture to save."});
}

TEST_F(SaveToGalleryTest, APictureThatCannotBeEncodedIsAFailedSaveShownLater) {
  // An unreadable texture cannot be encoded, so the save fails before the gallery writes anything.
  // The answer still comes in a later frame, so this failure keeps the same order of events as one
  // from the gallery.
  picture->SetReadable(false);
  save->SavePicToGallery();
  EXPECT_TRUE(TakeLog().empty());
  FramesAfterTheGallery(engine);
  EXPECT_FALSE(std::filesystem::exists(gallery->root()));
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->shown()[0].message, kDefaultError);
  const auto lines = TakeLog();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("[info] Save media to gallery failed with error. Error: ", 0), 0u) << lines[0];
}

TEST_F(SaveToGalleryTest, AnswersForADestroyedComponentAreDropped) {
  save->SavePicToGallery();
  // The bytes are already with the gallery, so the file is written; what is lost is the answer to
  // the component, and with it the dialog.
  DestroyComponent(*save);
  FramesAfterTheGallery(engine);
  EXPECT_EQ(gallery->saved().size(), 1u) << "the gallery still saved";
  EXPECT_TRUE(dialogs->shown().empty());
}

TEST_F(SaveToGalleryTest, ButtonPressedAfterTheComponentWentAwayIsDropped) {
  save->SavePicToGallery();
  FramesAfterTheGallery(engine);
  // The dialog stays open without its component. The press is still logged by the dialog, but the
  // component's line for it no longer comes.
  DestroyComponent(*save);
  TakeLog();
  ASSERT_TRUE(dialogs->PressButton(0));
  engine.RunFrame();
  EXPECT_EQ(TakeLog(), Lines{"[info] Alert dialog closed with the button 'OK'."});
}

// A gallery that reports failure only through its flag: the outcome is decided by the error alone.
class FlagOnlyGallery final : public PhotoGallery {
 public:
  void SelectMedia(const ScriptComponent&, const MediaSelectOptions&,
                   ServiceResultCallback<std::vector<std::shared_ptr<MediaItem>>>) override {}
  void SaveMedia(const ScriptComponent& requester, std::vector<std::uint8_t>, const std::string&,
                 const GallerySaveOptions&, ServiceResultCallback<bool> done) override {
    // The flag says false and the error is left out. The answer is posted and not given inside the
    // call, so one plain frame brings it, with no gallery work to wait for.
    requester.engine().mainThread().Post(Ref<const ScriptComponent>(&requester),
                                         [done] { done(false, std::nullopt); });
  }
};

TEST_F(SaveToGalleryTest, AFalseFlagWithoutAnErrorIsASuccess) {
  EngineOptions options = MakeOptions();
  options.gallery = std::make_shared<FlagOnlyGallery>();
  Engine other(options);
  auto& component = other.screen().CreateObject("Save").AddComponent<SaveToGallery>();
  component.Picture = picture.get();
  component.SavePicToGallery();
  other.RunFrame();
  ASSERT_EQ(dialogs->shown().size(), 1u);
  // The options from MakeOptions carry the fixture's dialogs, so a dialog of the other engine is
  // found here too.
  EXPECT_EQ(dialogs->shown()[0].message, kDefaultSuccess);
  EXPECT_EQ(TakeLog(),
            (Lines{"[info] Save media to gallery finished successfully.",
                   "[info] Alert dialog shown: title '', message '" + kDefaultSuccess + "', buttons 'OK'."}));
}

// Dialogs that keep every call made on them, in order, and never answer.
class RecordingDialogs final : public AlertDialogs {
 public:
  std::unique_ptr<AlertDialog> Create(AlertDialogStyle style) override {
    calls->push_back("create " + std::to_string(static_cast<int>(style)));
    return std::make_unique<Dialog>(calls);
  }
  // Shared with the dialogs handed out, which write to the same list in call order. The test can
  // read it after a dialog is gone.
  std::shared_ptr<Lines> calls = std::make_shared<Lines>();

 private:
  class Dialog final : public AlertDialog {
   public:
    explicit Dialog(std::shared_ptr<Lines> calls) : calls_(std::move(calls)) {}
    void SetTitle(std::string_view title) override {
      calls_->push_back("title '" + std::string(title) + "'");
    }
    void SetMessage(std::string_view message) override {
      calls_->push_back("message '" + std::string(message) + "'");
    }
    void AddButton(std::string_view title, ServiceActionCallback) override {
      calls_->push_back("button '" + std::string(title) + "'");
    }
    void AddCancelButton(std::string_view title, ServiceActionCallback) override {
      // Worded unlike AddButton, so a cancel button in place of an ordinary one would fail the
      // comparison.
      calls_->push_back("cancel button '" + std::string(title) + "'");
    }
    void Show(const ScriptComponent&) override { calls_->push_back("show"); }

   private:
    std::shared_ptr<Lines> calls_;
  };
};

TEST_F(SaveToGalleryTest, TheDialogIsBuiltInOrderWithOneOrdinaryButtonInBothOutcomes) {
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "failure" : "success");
    auto recording = std::make_shared<RecordingDialogs>();
    EngineOptions options = MakeOptions();
    options.alertDialogs = recording;
    auto blocked = std::make_shared<DesktopGallery>(folder.path() / "blocked");
    if (fail) options.gallery = blocked;
    // The plain file takes the path of the gallery's root, which makes the save fail. It has to be
    // there before SavePicToGallery runs.
    if (fail) std::ofstream(folder.path() / "blocked") << "a file where the gallery should be";
    Engine other(options);
    auto& component = other.screen().CreateObject("Save").AddComponent<SaveToGallery>();
    component.Picture = picture.get();
    component.SavePicToGallery();
    // This gallery is not the fixture's, so it is waited for by itself before the frames that
    // bring its answer. In the success round it has no work.
    blocked->WaitForIdle();
    FramesAfterTheGallery(other);
    // The whole list is compared, so a missing step, a second button or another order fails. The
    // two rounds differ in the message alone.
    EXPECT_EQ(*recording->calls,
              (Lines{"create 0", "title ''", "message '" + (fail ? kDefaultError : kDefaultSuccess) + "'",
                     "button 'OK'", "show"}));
  }
}

TEST_F(SaveToGalleryTest, WithoutAGalleryTheSaveFailsClearlyAndLate) {
  // Both services are absent. The missing gallery is answered as a failed save one frame later,
  // and the dialog for that failure then ends as an error line.
  Engine bare;  // no device services injected
  auto& component = bare.screen().CreateObject("Save").AddComponent<SaveToGallery>();
  component.Picture = picture.get();
  component.SavePicToGallery();
  EXPECT_TRUE(TakeLog().empty());
  bare.RunFrame();
  EXPECT_EQ(TakeLog(),
            (Lines{"[info] Save media to gallery failed with error. Error: No photo gallery is available "
                   "on this device.",
                   "[error] No alert dialog is available on this device: the dialog was not shown."}));
}

}  // namespace
}  // namespace quillora
