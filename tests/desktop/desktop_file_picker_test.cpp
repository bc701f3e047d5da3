/*
 * Looks up file types by extension: letter case and a leading dot make no difference, so "OTF"
 * gives font/otf and ".ttf" gives font/ttf, while "exe" and an empty extension give none.
 */
#include "desktop/desktop_file_picker.h"

#include <gtest/gtest.h>

#include <string>

namespace quillora {
namespace {

TEST(DesktopFilePicker, KnowsTheTypesOfFontAndPictureExtensionsInAnyCase) {
  const DesktopFilePicker picker;
  const struct {
    const char* extension;
    std::optional<std::string> type;
  } cases[] = {{"ttf", "font/ttf"},    {"OTF", "font/otf"},   {".ttf", "font/ttf"}, {"png", "image/png"},
               {"jpeg", "image/jpeg"}, {"exe", std::nullopt}, {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(picker.FileTypeForExtension(c.extension), c.type) << c.extension;
}

}  // namespace
}  // namespace quillora
