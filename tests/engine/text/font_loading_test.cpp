/*
 * Loads fonts through a FontLibrary by family name, by path and from a table of broken files, and
 * checks what comes back. The tests of good fonts share the library and sans font that
 * ShippedFontTest loads once for the suite. For a broken file, SetUp makes an empty folder, the
 * row's make function puts something there or leaves it bare, and the one test body loads that
 * path and compares the error's kind, path and wording with the row.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/text/font.h"
#include "engine/text/font_library.h"
#include "shipped_fonts.h"
#include "support/case_name.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;
using testing::ShippedFontTest;

using ShippedFontLoading = ShippedFontTest;

TEST_F(ShippedFontLoading, FindsTheShippedFamiliesThroughFontconfig) {
  for (const std::string_view family : FontLibrary::kShippedFamilies) {
    SCOPED_TRACE(std::string(family));
    const FontLoadResult result = library_->LoadShipped(family);
    ASSERT_TRUE(result) << result.error->message;
    // fontconfig answers an unknown name with its closest match, so a successful load alone would
    // not show that the requested family was the one found.
    EXPECT_EQ(result.font->familyName(), family);
    EXPECT_GT(result.font->regularFace().unitsPerEm(), 0);
    EXPECT_GT(result.font->regularFace().ascender(), 0);
    // Heights count upwards from the baseline, so the descender, which lies below it, is negative.
    EXPECT_LT(result.font->regularFace().descender(), 0);
  }
}

TEST_F(ShippedFontLoading, UsesTheRealBoldFaceAndSynthesisesOnlyWhatIsMissing) {
  // fonts-dejavu-core ships a bold face of DejaVu Sans, so bold is never synthesised.
  const Font::Selection bold = sans_->Select(FontStyle::Bold);
  EXPECT_TRUE(bold.face->bold());
  EXPECT_FALSE(bold.syntheticBold);
  EXPECT_NE(bold.face, &sans_->regularFace());
  // An oblique face may or may not be installed; either it is used or the slant is synthesised.
  const Font::Selection italic = sans_->Select(FontStyle::Italic);
  // Both outcomes pass here: with an oblique face installed italic() is true and the flag false;
  // without one the upright face is used, italic() is false and the flag true.
  EXPECT_EQ(italic.syntheticItalic, !italic.face->italic());
  EXPECT_EQ(italic.syntheticItalic, !sans_->HasFace(FontStyle::Italic));
  EXPECT_FALSE(italic.syntheticBold);
}

TEST_F(ShippedFontLoading, RefusesAFamilyFontconfigWouldSubstitute) {
  const FontLoadResult result = library_->LoadShipped("No Such Family Qx");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error->kind, FontErrorKind::NotFound);
  EXPECT_NE(result.error->message.find("No Such Family Qx"), std::string::npos);
}

TEST_F(ShippedFontLoading, LoadsAFontFromItsPathAndSynthesisesEveryStyle) {
  const auto file = library_->FindShipped("DejaVu Sans", FontStyle::Normal, false);
  ASSERT_TRUE(file);
  const FontLoadResult result = library_->LoadFile(file->path);
  ASSERT_TRUE(result) << result.error->message;
  EXPECT_EQ(result.font->familyName(), "DejaVu Sans");
  EXPECT_NE(result.font->id(), sans_->id());
  // A font loaded from one file has just that face, so bold and slant are both synthesised even on
  // a machine where the family's real bold is installed.
  const Font::Selection both = result.font->Select(FontStyle::BoldItalic);
  EXPECT_EQ(both.face, &result.font->regularFace());
  EXPECT_TRUE(both.syntheticBold);
  EXPECT_TRUE(both.syntheticItalic);
}

TEST_F(ShippedFontLoading, CachesGlyphMetricsPerGlyph) {
  FontFace& face = sans_->regularFace();
  const std::uint32_t a = face.GlyphIndex(U'A');
  ASSERT_NE(a, 0u);
  const GlyphMetrics& first = face.Metrics(a);
  EXPECT_GT(first.width, 0);
  EXPECT_GT(first.advance, 0);
  // Equal addresses show that the second call returned the stored entry; equal values would also
  // pass if the metrics had been read again.
  EXPECT_EQ(&face.Metrics(a), &first);
  const GlyphMetrics& space = face.Metrics(face.GlyphIndex(U' '));
  EXPECT_EQ(space.width, 0);
  EXPECT_GT(space.advance, 0);
  // A glyph id past the font's glyphs is an empty glyph, not a crash.
  EXPECT_EQ(face.Metrics(0xFFFFFFu).width, 0);
}

// A table of broken font files, written fresh for each case.
struct BadFontCase {
  const char* name;
  FontErrorKind kind;
  const char* words;  // part of the message that says what is wrong
  // Gets the path to create and a readable font to take bytes from; it may leave the path absent.
  std::function<void(const fs::path& file, const fs::path& realFont)> make;
};

void PrintTo(const BadFontCase& c, std::ostream* os) {
  *os << c.name;
}

class BadFontFiles : public ShippedFontTest, public ::testing::WithParamInterface<BadFontCase> {
 protected:
  // A failed assertion in the base leaves the base method alone, so the folder is still made;
  // gtest then skips the body but runs TearDown, which removes it.
  void SetUp() override {
    ShippedFontTest::SetUp();
    folder_ = fs::temp_directory_path() /
              ("quillora-bad-fonts-" + std::to_string(::getpid()) + "-" + GetParam().name);
    // Process ids get reused, and a leftover picked.ttf would spoil the case that needs the file
    // to be missing.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

void WriteBytes(const fs::path& file, const std::vector<char>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<char> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Stream buffer iterators take raw bytes, white space included; a file that cannot be opened
  // gives an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_P(BadFontFiles, GiveAClearErrorNamingTheFile) {
  const BadFontCase& c = GetParam();
  const auto real = library_->FindShipped("DejaVu Sans", FontStyle::Normal, false);
  ASSERT_TRUE(real);
  const fs::path file = folder_ / "picked.ttf";
  c.make(file, real->path);

  const FontLoadResult result = library_->LoadFile(file);
  ASSERT_FALSE(result);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->kind, c.kind) << result.error->message;
  EXPECT_EQ(result.error->path, file.string());
  EXPECT_NE(result.error->message.find(file.string()), std::string::npos) << result.error->message;
  EXPECT_NE(result.error->message.find(c.words), std::string::npos) << result.error->message;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadFontFiles,
    ::testing::Values(
        BadFontCase{"Missing", FontErrorKind::NotFound, "does not exist",
                    [](const fs::path&, const fs::path&) {}},
        BadFontCase{"Empty", FontErrorKind::Empty, "empty",
                    [](const fs::path& f, const fs::path&) { WriteBytes(f, {}); }},
        BadFontCase{
            "TenRandomBytes", FontErrorKind::NotAFont, "not a TrueType or OpenType font",
            [](const fs::path& f, const fs::path&) {
              WriteBytes(f, {'\x13', '\x9c', '\x7f', '\x01', '\xe5', '\x42', '\x00', '\xd8', '\x66', '\x2b'});
            }},
        BadFontCase{"RealFontCutInHalf", FontErrorKind::Truncated, "truncated",
                    [](const fs::path& f, const fs::path& real) {
                      std::vector<char> bytes = ReadBytes(real);
                      // The header and table directory at the front survive the cut, so the file
                      // still looks like a font whose tables run past its end.
                      bytes.resize(bytes.size() / 2);
                      WriteBytes(f, bytes);
                    }},
        BadFontCase{"SignatureWithoutTables", FontErrorKind::NotAFont, "FreeType",
                    [](const fs::path& f, const fs::path&) {
                      // A valid header and one in-bounds table that is not a font table.
                      std::vector<char> bytes = {0, 1, 0, 0, 0, 1, 0, 16, 0, 0, 0, 0};
                      // Twelve header bytes and this 16-byte record put the table at 28, and its
                      // four bytes end at 32, the file's size. Bounds checks therefore pass, and
                      // the refusal is left to FreeType.
                      const char record[16] = {'z', 'z', 'z', 'z', 0, 0, 0, 0, 0, 0, 0, 28, 0, 0, 0, 4};
                      bytes.insert(bytes.end(), record, record + 16);
                      bytes.insert(bytes.end(), {1, 2, 3, 4});
                      WriteBytes(f, bytes);
                    }},
        BadFontCase{"Directory", FontErrorKind::NotARegularFile, "directory",
                    [](const fs::path& f, const fs::path&) { fs::create_directory(f); }},
        BadFontCase{"HugeSparseFile", FontErrorKind::TooLarge, "over the limit",
                    [](const fs::path& f, const fs::path&) {
                      WriteBytes(f, {'O', 'T', 'T', 'O'});
                      // One byte over is the smallest size that must be refused, and the OpenType
                      // signature written first keeps the file's opening bytes from being the
                      // reason.
                      fs::resize_file(f, kMaxFontFileBytes + 1);  // sparse: nothing is written
                    }}),
    testing::CaseName());

}  // namespace
}  // namespace quillora
