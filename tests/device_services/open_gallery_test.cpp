/*
 * Checks the import of a picture from a scripted photo gallery into a TextureView: the log, the
 * texture shown and the Done flag. An import takes two steps after OpenPhoneGallery returns: the
 * gallery answers with the selection, then the picture is loaded and put on the view. One plain
 * call of FramesAfterTheGallery brings one step and a call with 2 brings both, so a test can stop
 * between them. Scripted selections are used up in order, one per opening.
 */
#include "device_services/open_gallery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "engine/media/image_codec.h"
#include "platform/canvas.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"
#include "platform/texture_view.h"
#include "support/case_name.h"

namespace quillora {
namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

class OpenGalleryTest : public testing::DeviceServicesTest {
 protected:
  // The importer and the view sit on the same object, which is where the importer needs the view
  // to be; without one there the picture is not shown.
  void SetUp() override {
    SceneObject& canvasObject = engine.screen().CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>().CoverScreen({400.0f, 300.0f});
    SceneObject& tattoo = canvasObject.CreateChild("Tattoo");
    tattoo.AddComponent<RectLayout>();
    view = &tattoo.AddComponent<TextureView>();
    importer = &tattoo.AddComponent<OpenGallery>();
    fs::create_directories(folder.path() / "pictures");
  }

  // Writes a PNG of the given size into the folder made by SetUp. The size is what tells one
  // picture from another in the checks. Binary mode keeps the encoded bytes from newline
  // translation.
  fs::path Picture(const char* name, int width, int height) {
    ImageTexture texture(width, height);
    const auto bytes = *EncodePng(texture);
    const fs::path path = folder.path() / "pictures" / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  TextureView* view = nullptr;
  OpenGallery* importer = nullptr;
};

TEST_F(OpenGalleryTest, ShowsTheChosenPictureClampedOnTheViewAndRaisesDone) {
  gallery->ScriptSelection({Picture("cat.png", 5, 4)});
  importer->OpenPhoneGallery();
  EXPECT_TRUE(TakeLog().empty()) << "the gallery answers later";
  FramesAfterTheGallery(engine);
  EXPECT_EQ(TakeLog(), Lines{"[info] Selected media content: 1"});
  EXPECT_FALSE(importer->Done);
  FramesAfterTheGallery(engine);
  EXPECT_EQ(TakeLog(), Lines{"[info] Successfully loaded the texture."});
  ASSERT_NE(view->texture(), nullptr);
  EXPECT_EQ(view->texture()->width(), 5);
  EXPECT_EQ(view->texture()->height(), 4);
  EXPECT_EQ(view->texture()->wrapMode(), TextureWrapMode::Clamp);
  EXPECT_TRUE(importer->Done);
}

// Nothing here holds a picture but through references: the screen owns what the gallery loaded.
TEST_F(OpenGalleryTest, ASecondPictureReplacesTheFirstWhichIsNotDestroyed) {
  gallery->ScriptSelection({Picture("first.png", 2, 2)});
  // Two items are scripted here although one is asked for. The log counts 1 and the view gets the
  // picture 3 pixels wide, so the surplus is gone before the count.
  gallery->ScriptSelection({Picture("second.png", 3, 3), Picture("third.png", 4, 4)});
  importer->OpenPhoneGallery();
  FramesAfterTheGallery(engine, 2);
  // The reference does not keep the texture alive, so IsAlive tells whether the screen still has
  // it.
  const Ref<ImageTexture> first = view->texture().get();
  ASSERT_TRUE(IsAlive(first));
  importer->OpenPhoneGallery();
  FramesAfterTheGallery(engine, 2);
  EXPECT_EQ(TakeLog(),
            (Lines{"[info] Selected media content: 1", "[info] Successfully loaded the texture.",
                   "[info] Selected media content: 1", "[info] Successfully loaded the texture."}));
  const Ref<ImageTexture> second = view->texture().get();
  ASSERT_TRUE(IsAlive(second));
  EXPECT_FALSE(second.Is(first.get()));
  EXPECT_EQ(second->width(), 3) << "only the first item is loaded";
  EXPECT_TRUE(IsAlive(first)) << "the picture shown before is not destroyed";
  EXPECT_EQ(first->width(), 2);
  EXPECT_TRUE(importer->Done);

  // Both belong to the screen, and go when it is unloaded.
  engine.RegisterScreen("Next", [](Screen&) {});
  ASSERT_TRUE(engine.LoadScreenNow("Next"));
  EXPECT_FALSE(IsAlive(first));
  EXPECT_FALSE(IsAlive(second));
}

TEST_F(OpenGalleryTest, OverlappingImportsShowThePictureLoadedLast) {
  gallery->ScriptSelection({Picture("first.png", 2, 2)});
  gallery->ScriptSelection({Picture("second.png", 3, 3)});
  importer->OpenPhoneGallery();
  // The second opening comes before any answer. Both selections are logged before both loads, and
  // width 3 shows that the later load wins.
  importer->OpenPhoneGallery();
  FramesAfterTheGallery(engine, 2);
  ASSERT_NE(view->texture(), nullptr);
  EXPECT_EQ(view->texture()->width(), 3);
  EXPECT_EQ(TakeLog(),
            (Lines{"[info] Selected media content: 1", "[info] Selected media content: 1",
                   "[info] Successfully loaded the texture.", "[info] Successfully loaded the texture."}));
}

// The parameter is the value of Done before the imports, run with false and true to show that a
// failure neither sets nor clears it.
class ImportFailures : public OpenGalleryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImportFailures, WriteTheirLineAndChangeNothing) {
  const bool doneBefore = GetParam();
  importer->Done = doneBefore;
  const fs::path broken = folder.path() / "pictures" / "broken.png";
  std::ofstream(broken) << "not a picture";
  // Three failures in the order the loop meets them: a refused selection, an empty one, and a file
  // that is no picture. The empty one logs a count of 0 and starts no load.
  gallery->ScriptSelectionError(ServiceError("Access to the pictures was refused.", 3));
  gallery->ScriptSelection({});
  gallery->ScriptSelection({broken});
  for (int i = 0; i < 3; ++i) {
    importer->OpenPhoneGallery();
    FramesAfterTheGallery(engine, 2);
  }
  ImageTexture scratch;
  // The expected text comes from loading the same file directly, which keeps the test free of the
  // decoder's wording.
  const std::string loadError = LoadImageFile(broken, scratch).error().message;
  EXPECT_EQ(
      TakeLog(),
      (Lines{"[info] Select image from gallery failed with error. Error: Access to the pictures was refused. "
             "(code 3)",
             "[info] Selected media content: 0", "[info] Selected media content: 1",
             "[info] Error loading as texture:" + loadError}));
  EXPECT_EQ(view->texture(), nullptr);
  EXPECT_EQ(importer->Done, doneBefore);
}

INSTANTIATE_TEST_SUITE_P(DoneBefore, ImportFailures, ::testing::Bool(), testing::CaseName());

TEST_F(OpenGalleryTest, WithoutAViewThePictureIsLoadedButNotShown) {
  auto& lonely = engine.screen().CreateObject("Lonely").AddComponent<OpenGallery>();
  gallery->ScriptSelection({Picture("cat.png", 5, 4)});
  lonely.OpenPhoneGallery();
  FramesAfterTheGallery(engine, 2);
  EXPECT_EQ(TakeLog(),
            (Lines{"[info] Selected media content: 1", "[info] Successfully loaded the texture.",
                   "[info] The loaded picture has no texture view to show it on object 'Lonely'."}));
  // Done means shown, not loaded: the load succeeded here and the flag stays false.
  EXPECT_FALSE(lonely.Done);
}

// A gallery that keeps what it was asked for and never answers.
class RecordingGallery final : public PhotoGallery {
 public:
  void SelectMedia(const ScriptComponent&, const MediaSelectOptions& options,
                   ServiceResultCallback<std::vector<std::shared_ptr<MediaItem>>>) override {
    asked.push_back(options);
  }
  void SaveMedia(const ScriptComponent&, std::vector<std::uint8_t>, const std::string&,
                 const GallerySaveOptions&, ServiceResultCallback<bool>) override {}
  std::vector<MediaSelectOptions> asked;
};

TEST_F(OpenGalleryTest, AsksForOneImageWithoutAPrePermissionDialog) {
  auto recording = std::make_shared<RecordingGallery>();
  EngineOptions options = MakeOptions();
  options.gallery = recording;
  Engine other(options);
  // The request is recorded during the call, so no frame has to run.
  other.screen().CreateObject("Tattoo").AddComponent<OpenGallery>().OpenPhoneGallery();
  ASSERT_EQ(recording->asked.size(), 1u);
  const MediaSelectOptions& asked = recording->asked[0];
  EXPECT_EQ(asked.title, "Select image");
  EXPECT_EQ(asked.typeFilter, "image/*");
  EXPECT_EQ(asked.maxItems, 1);
  EXPECT_FALSE(asked.showPrePermissionDialog);
}

TEST_F(OpenGalleryTest, AnswersForADestroyedImporterAreDropped) {
  gallery->ScriptSelection({Picture("cat.png", 5, 4)});
  importer->OpenPhoneGallery();
  FramesAfterTheGallery(engine);
  TakeLog();
  // Destroyed between the two steps, with the selection answered and the load still to be
  // reported. The view lives on, so its missing texture shows that the result was dropped.
  DestroyComponent(*importer);
  FramesAfterTheGallery(engine);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(view->texture(), nullptr);
}

}  // namespace
}  // namespace quillora
