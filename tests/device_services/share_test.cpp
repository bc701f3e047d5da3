/*
 * Drives the share component through a scripted share sheet and checks two results: the files that
 * land in the sheet's outbox and the lines that reach the log. Each test calls ShareImage or
 * ShareApp and then runs a frame, because the component's "was closed" line is logged during the
 * frame and not during the call. TakeLog hands over the lines so far and empties the capture, so
 * where it is called decides which lines a later check sees.
 */
#include "device_services/share.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "engine/media/image_codec.h"
#include "platform/scene_object.h"

namespace quillora {
namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Binary mode keeps the JPEG bytes unchanged on every platform. A file that cannot be opened reads
// as an empty string, so a missing file shows up as a failed comparison.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ShareTest : public testing::DeviceServicesTest {
 protected:
  void SetUp() override {
    for (int y = 0; y < 16; ++y) {
      // Red climbs with the column from 0 to 15 * 16 = 240, which still fits a byte.
      for (int x = 0; x < 16; ++x)
        picture->SetPixel32(x, y, {static_cast<std::uint8_t>(x * 16), 40, 200, 255});
    }
    component = &engine.screen().CreateObject("Share").AddComponent<share>();
  }

  // The fixture owns the picture and the component gets only picture.get(), so it lives for the
  // whole test. Every test has its own fixture object, so SetReadable(false) in one test does not
  // reach the next.
  std::shared_ptr<ImageTexture> picture = std::make_shared<ImageTexture>(16, 16, "design");
  share* component = nullptr;
};

TEST_F(ShareTest, ShareImageHandsTheScreenshotOverAsAJpegOfQuality75) {
  component->screenshot = picture.get();
  component->ShareImage();
  // Taking the log here also clears it, which is why the next check can demand exactly one line.
  EXPECT_FALSE(TakeLog().empty()) << "the sheet shows at once";
  engine.RunFrame();
  EXPECT_EQ(TakeLog(), Lines{"[info] Share Sheet was closed. Result code: Done"});
  ASSERT_EQ(shareSheets->shares().size(), 1u);
  const fs::path folderOfShare = shareSheets->shares()[0];
  EXPECT_EQ(folderOfShare, shareSheets->outbox() / "share-0001");
  const std::string jpeg = ReadAll(folderOfShare / "picture-1.jpg");
  // The expected bytes come from the same encoder, so equality proves which picture and quality
  // were used, not that the JPEG is correct.
  const auto expected = *EncodeJpeg(*picture, 75);
  EXPECT_EQ(jpeg, std::string(expected.begin(), expected.end()));
  EXPECT_FALSE(fs::exists(folderOfShare / "message.txt"));
}

TEST_F(ShareTest, ShareAppAlwaysSharesTheAppsTextAndStoreLink) {
  component->screenshot = picture.get();  // not used by ShareApp
  component->ShareApp();
  // Two calls before one frame: both folders are written during the calls and both answers wait
  // for the frame, so the two "Result code" lines come last in the log.
  component->ShareApp();
  engine.RunFrame();
  ASSERT_EQ(shareSheets->shares().size(), 2u);
  for (const fs::path& folderOfShare : shareSheets->shares()) {
    EXPECT_EQ(ReadAll(folderOfShare / "message.txt"), "Quillora Android App\nhttps://quillora.app/store\n");
    // Exactly one entry means that message.txt is alone and the screenshot was left out.
    EXPECT_EQ(std::distance(fs::directory_iterator(folderOfShare), fs::directory_iterator()), 1);
  }
  EXPECT_EQ(TakeLog(),
            (Lines{"[info] Share sheet: 0 picture(s) and 2 line(s) of text shared into 'share-0001'.",
                   "[info] Share sheet: closed with the result Done.",
                   "[info] Share sheet: 0 picture(s) and 2 line(s) of text shared into 'share-0002'.",
                   "[info] Share sheet: closed with the result Done.",
                   "[info] Share Sheet was closed. Result code: Done",
                   "[info] Share Sheet was closed. Result code: Done"}));
}

TEST_F(ShareTest, TheClosedLineNamesTheResultCodeWhateverTheError) {
  struct Case {
    ShareResultCode code;
    OptionalServiceError error;
    std::string line;
  };
  const Case cases[] = {
      {ShareResultCode::Cancelled, std::nullopt, "[info] Share Sheet was closed. Result code: Cancelled"},
      {ShareResultCode::Done, ServiceError("The target app crashed."),
       "[info] Share Sheet was closed. Result code: Done"},
      {ShareResultCode::Unknown, std::nullopt, "[info] Share Sheet was closed. Result code: Unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The scripted answer must be set before ShareImage asks for it. The second case pairs Done
    // with an error to show that the error does not alter the line.
    shareSheets->ScriptResult(c.code, c.error);
    component->screenshot = picture.get();
    component->ShareImage();
    // Drops whatever was logged while the sheet opened, leaving only the closing line for the
    // comparison.
    TakeLog();
    engine.RunFrame();
    EXPECT_EQ(TakeLog(), Lines{c.line});
  }
  EXPECT_TRUE(shareSheets->shares().empty()) << "nothing was shared in any of them";
}

TEST_F(ShareTest, WithoutAScreenshotTheSheetIsStillShownWithNoPicture) {
  component->ShareImage();
  engine.RunFrame();
  EXPECT_EQ(TakeLog(), (Lines{"[info] Share sheet: there was nothing to share.",
                              "[info] Share sheet: closed with the result Done.",
                              "[info] Share Sheet was closed. Result code: Done"}));
}

TEST_F(ShareTest, AScreenshotThatCannotBeEncodedClosesWithAnErrorAndUnknown) {
  // EncodeJpeg refuses an unreadable texture, so the failure comes before any file is written.
  picture->SetReadable(false);
  component->screenshot = picture.get();
  component->ShareImage();
  engine.RunFrame();
  EXPECT_EQ(TakeLog().back(), "[info] Share Sheet was closed. Result code: Unknown");
  EXPECT_TRUE(shareSheets->shares().empty());
}

TEST_F(ShareTest, AShareThatCannotBeWrittenLeavesNothingAndClosesWithUnknown) {
  // A plain file now holds the outbox path, so no folder can be made beneath it. The temporary
  // stream closes at the end of the statement, before ShareApp runs.
  std::ofstream(shareSheets->outbox()) << "a file where the outbox should be";
  component->ShareApp();
  engine.RunFrame();
  EXPECT_EQ(TakeLog().back(), "[info] Share Sheet was closed. Result code: Unknown");
  EXPECT_TRUE(fs::is_regular_file(shareSheets->outbox()));
}

TEST_F(ShareTest, TheAnswerForADestroyedComponentIsDropped) {
  component->ShareApp();
  // The component goes away between the request and its answer. The log is then emptied, so any
  // line from the frame could only come from handling that late answer.
  DestroyComponent(*component);
  TakeLog();
  engine.RunFrame();
  EXPECT_TRUE(TakeLog().empty());
}

}  // namespace
}  // namespace quillora
