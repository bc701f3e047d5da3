/*
 * Drives a FontFileImporter through picks, cancels and refusals with a scripted file picker, and
 * checks the kept path, the number of events fired and the lines logged. A test queues the user's
 * answer, calls an open method, then runs a frame, because the answer reaches the importer in the
 * frame and not in the call. TakeLog empties the log as it reads it, so its place between the
 * steps decides which lines a check sees.
 */
#include "device_services/font_file_importer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "platform/scene_object.h"

namespace quillora {
namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

class FontFileImporterTest : public testing::DeviceServicesTest {
 protected:
  // The event is optional in the importer and must be made before a listener can be added. The
  // files hold no real font data; the tests compare paths and types alone, with fonts[0] the .ttf
  // and fonts[1] the .otf.
  void SetUp() override {
    importer = &engine.screen().CreateObject("Fonts").AddComponent<FontFileImporter>();
    importer->myFontEvent.emplace();
    importer->myFontEvent->AddListener([this] { ++fired; });
    for (const char* name : {"Brush.ttf", "Serif.otf"}) {
      const fs::path path = folder.path() / name;
      std::ofstream(path) << "font bytes";
      fonts.push_back(path.string());
    }
  }

  FontFileImporter* importer = nullptr;
  int fired = 0;
  std::vector<std::string> fonts;
};

TEST_F(FontFileImporterTest, APickedPathStaysThroughACancelledPickAndBothFireTheEvent) {
  filePicker->QueuePick(fonts[0]);
  importer->OpenFontFileTTF();
  EXPECT_EQ(fired, 0) << "the path comes later";
  engine.RunFrame();
  EXPECT_EQ(importer->FontPath, fonts[0]);
  EXPECT_EQ(fired, 1);

  // A cancel fires the event too, so fired counts answers and not changes of the path: 1 after the
  // pick, 2 after the cancel.
  filePicker->QueueCancel();
  importer->OpenFontFileTTF();
  engine.RunFrame();
  EXPECT_EQ(importer->FontPath, fonts[0]);
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(TakeLog(), (Lines{"[info] pdf's MIME/UTI is: font/ttf", "[info] Permission result: Granted",
                              "[info] pdf's MIME/UTI is: font/ttf", "[info] Permission result: Granted",
                              "[info] Operation cancelled"}));
}

TEST_F(FontFileImporterTest, OpenTypeAsksForItsOwnTypeAndAFileOfAnotherTypeIsACancel) {
  // Brush.ttf does not match font/otf, so the importer gets a cancel: the path stays empty while
  // the event fires once.
  filePicker->QueuePick(fonts[0]);
  importer->OpenFontFileOTF();
  engine.RunFrame();
  EXPECT_EQ(importer->FontPath, "");
  EXPECT_EQ(fired, 1);
  // The scripted user picks at once, so the picker's line comes before the permission line.
  EXPECT_EQ(TakeLog(), (Lines{"[info] pdf's MIME/UTI is: font/otf",
                              "[info] File picker: '" + fonts[0] +
                                  "' is not of the allowed types (font/otf); the pick is cancelled.",
                              "[info] Permission result: Granted", "[info] Operation cancelled"}));
  filePicker->QueuePick(fonts[1]);
  importer->OpenFontFileOTF();
  engine.RunFrame();
  EXPECT_EQ(importer->FontPath, fonts[1]);
}

TEST_F(FontFileImporterTest, ABusyPickerGivesTheTypeLineAlone) {
  importer->OpenFontFileTTF();  // nothing scripted: the picker stays open
  ASSERT_TRUE(filePicker->IsBusy());
  TakeLog();
  importer->OpenFontFileOTF();
  EXPECT_EQ(TakeLog(), Lines{"[info] pdf's MIME/UTI is: font/otf"});
  // The open request is still the first one, made for font/ttf, so Brush.ttf is accepted; had the
  // second call replaced it, the type check would refuse this file.
  ASSERT_TRUE(filePicker->AnswerPick(fs::path(fonts[0])));
  EXPECT_FALSE(filePicker->IsBusy());
  engine.RunFrame();
  EXPECT_EQ(importer->FontPath, fonts[0]) << "the first pick still asked for ttf";
  EXPECT_EQ(fired, 1);
}

TEST_F(FontFileImporterTest, PermissionNotGrantedOpensNothing) {
  for (FilePermission answer : {FilePermission::Denied, FilePermission::ShouldAsk}) {
    const std::string name(FilePermissionName(answer));
    SCOPED_TRACE(name);
    filePicker->SetPermissionAnswer(answer);
    filePicker->QueuePick(fonts[0]);
    importer->OpenFontFileTTF();
    engine.RunFrame();
    EXPECT_FALSE(filePicker->IsBusy());
    EXPECT_EQ(TakeLog(), (Lines{"[info] pdf's MIME/UTI is: font/ttf", "[info] Permission result: " + name}));
  }
  // Checked after both rounds: without a grant neither the path nor the event is touched, even
  // with a pick queued.
  EXPECT_EQ(importer->FontPath, "");
  EXPECT_EQ(fired, 0);
}

TEST_F(FontFileImporterTest, WithoutAnEventThePathIsStillKept) {
  importer->myFontEvent.reset();
  filePicker->QueuePick(fonts[1]);
  importer->OpenFontFileOTF();
  engine.RunFrame();
  EXPECT_EQ(importer->FontPath, fonts[1]);
  // A cancel without an event has to run through to its log line as well.
  filePicker->QueueCancel();
  importer->OpenFontFileOTF();
  engine.RunFrame();
  EXPECT_EQ(TakeLog().back(), "[info] Operation cancelled");
  EXPECT_EQ(fired, 0);
}

TEST_F(FontFileImporterTest, ThePermissionRequestIsAnsweredLaterAndOnlyLogged) {
  filePicker->SetPermissionAnswer(FilePermission::ShouldAsk);
  importer->RequestPermissionAsynchronously(true);
  EXPECT_TRUE(TakeLog().empty()) << "the main thread is not held up";
  engine.RunFrame();
  EXPECT_EQ(TakeLog(), Lines{"[info] Permission result: ShouldAsk"});
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(importer->FontPath, "");
}

TEST_F(FontFileImporterTest, AnswersForADestroyedImporterAreDropped) {
  filePicker->QueuePick(fonts[0]);
  importer->OpenFontFileTTF();
  importer->RequestPermissionAsynchronously(false);
  DestroyComponent(*importer);
  TakeLog();
  engine.RunFrame();
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(fired, 0);
  // The picker is free again although its answer was dropped.
  EXPECT_FALSE(filePicker->IsBusy());
}

// A picker that hands over an empty path: the component takes it as given.
class EmptyPathPicker final : public FilePicker {
 public:
  // No type is known for any extension. The importer passes this on as an empty type, and its log
  // line ends after the colon.
  std::optional<std::string> FileTypeForExtension(std::string_view) const override { return std::nullopt; }
  bool IsBusy() const override { return false; }
  FilePermission PickFile(const ScriptComponent& requester,
                          ServiceValueCallback<std::optional<std::string>> picked,
                          const std::vector<std::string>& allowed) override {
    allowedSeen = allowed;
    // The answer is an empty string and not an empty optional, so it counts as a pick and not as a
    // cancel. Posting it lets it arrive in a later frame, after PickFile has returned.
    requester.engine().mainThread().Post(Ref<const ScriptComponent>(&requester),
                                         [picked] { picked(std::string()); });
    return FilePermission::Granted;
  }
  void RequestPermission(const ScriptComponent&, bool, ServiceValueCallback<FilePermission>) override {}
  std::vector<std::string> allowedSeen;
};

TEST_F(FontFileImporterTest, AnEmptyPathReplacesTheFontPathAndAnUnknownTypeLeavesTheLineBare) {
  auto picker = std::make_shared<EmptyPathPicker>();
  EngineOptions options = MakeOptions();
  options.filePicker = picker;
  Engine other(options);
  auto& component = other.screen().CreateObject("Fonts").AddComponent<FontFileImporter>();
  component.FontPath = "/old/font.ttf";
  component.OpenFontFileTTF();
  other.RunFrame();
  EXPECT_EQ(component.FontPath, "");
  EXPECT_EQ(picker->allowedSeen, std::vector<std::string>{""});
  EXPECT_EQ(TakeLog(), (Lines{"[info] pdf's MIME/UTI is: ", "[info] Permission result: Granted"}));
}

}  // namespace
}  // namespace quillora
