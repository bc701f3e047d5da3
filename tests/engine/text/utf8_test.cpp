/*
 * Checks UTF-8 decoding and encoding against hand-written bytes. Decoding runs one parameterised
 * test over a table of named sequences, both well-formed and broken. Encoding loops over its own
 * table and feeds each result that stands for a scalar value back through the decoder. Both start
 * with an x already in the output, so a function that cleared it would fail.
 */
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/case_name.h"

namespace quillora {
namespace {

struct Utf8Case {
  const char* name;
  std::string_view bytes;
  std::vector<char32_t> expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Utf8Case.
void PrintTo(const Utf8Case& c, std::ostream* os) {
  *os << c.name;
}

constexpr char32_t R = kReplacementCharacter;

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, DecodesOrReplaces) {
  const Utf8Case& c = GetParam();
  std::vector<char32_t> out = {U'x'};  // decoding appends
  DecodeUtf8(c.bytes, out);
  std::vector<char32_t> expected = {U'x'};
  expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  EXPECT_EQ(out, expected);
}

using namespace std::string_view_literals;

// The count of R entries fixes how much one error consumes. E2 82 is a valid start cut short and
// gives a single R; in E0 80 AF the 80 cannot follow E0, so each byte gets its own. The byte that
// breaks a sequence is read afresh: C3 C3 A9 gives R, then E9. The literal after FF is split
// because the escape would otherwise take the b as a hex digit.
INSTANTIATE_TEST_SUITE_P(Sequences, Utf8Test,
                         ::testing::Values(Utf8Case{"Empty", ""sv, {}},
                                           Utf8Case{"Ascii", "Ab c"sv, {U'A', U'b', U' ', U'c'}},
                                           Utf8Case{"EmbeddedNul", "a\0b"sv, {U'a', 0, U'b'}},
                                           Utf8Case{"TwoBytes", "\xC3\xA9"sv, {0xE9}},
                                           Utf8Case{"ThreeBytes", "\xE2\x82\xAC"sv, {0x20AC}},
                                           Utf8Case{"FourBytes", "\xF0\x9F\x98\x80"sv, {0x1F600}},
                                           Utf8Case{"LargestScalar", "\xF4\x8F\xBF\xBF"sv, {0x10FFFF}},
                                           Utf8Case{"InvalidByte",
                                                    "a\xFF"
                                                    "b"sv,
                                                    {U'a', R, U'b'}},
                                           Utf8Case{"StrayContinuation", "\x80\xBF"sv, {R, R}},
                                           Utf8Case{"OverlongTwoBytes", "\xC0\xAF"sv, {R, R}},
                                           Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF"sv, {R, R, R}},
                                           Utf8Case{"Surrogate", "\xED\xA0\x80"sv, {R, R, R}},
                                           Utf8Case{"PastUnicode", "\xF4\x90\x80\x80"sv, {R, R, R, R}},
                                           Utf8Case{"CutAtEnd", "a\xE2\x82"sv, {U'a', R}},
                                           Utf8Case{"CutBeforeAscii", "\xE2\x82z"sv, {R, U'z'}},
                                           Utf8Case{"CutFourBytes", "\xF0\x9F\x98"sv, {R}},
                                           Utf8Case{"LeadAfterLead", "\xC3\xC3\xA9"sv, {R, 0xE9}}),
                         testing::CaseName());

}  // namespace
}  // namespace quillora

namespace quillora {
namespace {

TEST(AppendUtf8Test, EncodesEachLengthAndReplacesWhatIsNoCodePoint) {
  struct Case {
    const char* name;
    char32_t codePoint;
    // The nul case passes its length of 1 explicitly, as converting the bare literal would stop at
    // the zero and give an empty view.
    std::string_view bytes;
  };
  const Case cases[] = {
      {"one byte", U'A', "A"},
      {"nul", 0, std::string_view("\0", 1)},
      {"two bytes, the last", 0x7FF, "\xDF\xBF"},
      {"e acute", U'é', "\xC3\xA9"},
      {"three bytes, first", 0x800, "\xE0\xA0\x80"},
      {"euro sign", U'€', "\xE2\x82\xAC"},
      {"four bytes", 0x1F600, "\xF0\x9F\x98\x80"},
      {"the last code point", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {"a surrogate", 0xD800, "\xEF\xBF\xBD"},
      {"past the last code point", 0x110000, "\xEF\xBF\xBD"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::string out = "x";
    AppendUtf8(k.codePoint, out);
    EXPECT_EQ(out, "x" + std::string(k.bytes));
    // Surrogates and values above 0x10FFFF were encoded as the replacement EF BF BD, so they
    // cannot decode back to themselves.
    if (k.codePoint <= 0x10FFFF && !(k.codePoint >= 0xD800 && k.codePoint <= 0xDFFF)) {
      std::vector<char32_t> back;
      DecodeUtf8(std::string_view(out).substr(1), back);
      EXPECT_EQ(back, std::vector<char32_t>{k.codePoint}) << "decodes back";
    }
  }
}

}  // namespace
}  // namespace quillora
