/*
 * Checks how ResolveUserDir finds a user folder in the text of an XDG user directories file,
 * falling back to a named folder under home when no usable entry is there.
 */
#include "desktop/window/user_dirs.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

struct DirsCase {
  const char* name;
  // The file's text itself, not a path to it; empty text stands for a missing file.
  const char* file;
  const char* expected;
};

class ResolveUserDirTest : public ::testing::TestWithParam<DirsCase> {};

TEST_P(ResolveUserDirTest, ReadsThePicturesFolder) {
  // The fallback is home joined with the last argument, /home/ana/Pictures; $HOME in a value
  // becomes the home given here, not the one in the environment.
  EXPECT_EQ(ResolveUserDir(GetParam().file, "XDG_PICTURES_DIR", "/home/ana", "Pictures"),
            std::filesystem::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ResolveUserDirTest,
    ::testing::Values(
        DirsCase{"NoFile", "", "/home/ana/Pictures"},
        DirsCase{"UnderHome", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                 "/home/ana/Bilder"},
        DirsCase{"Absolute", "XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
        DirsCase{"CommentedOut", "# XDG_PICTURES_DIR=\"$HOME/Old\"\n", "/home/ana/Pictures"},
        DirsCase{"AnotherKeyWithTheSamePrefix", "XDG_PICTURES_DIR_OLD=\"$HOME/Old\"\n", "/home/ana/Pictures"},
        DirsCase{"RelativeValuesAreNotFolders", "XDG_PICTURES_DIR=\"Photos\"\n", "/home/ana/Pictures"},
        DirsCase{"TheLastLineHolds", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n",
                 "/home/ana/B"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quillora
