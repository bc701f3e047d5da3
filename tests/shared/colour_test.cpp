/*
 * Pins down how a float colour turns into an 8-bit one: each channel is clamped to 0..1, scaled by
 * 255 and rounded to the nearest byte, with exact halves going to the even one. A table of named
 * values drives one parameterised test through ordinary, out-of-range and non-finite channels. Two
 * sweeps then cover what a table would make tedious: the exact halves, and all 256 byte values on
 * a round trip.
 */
#include "shared/colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "support/case_name.h"

namespace quillora {
namespace {

TEST(RgbaColour, NewValueIsAllZerosAndGreyIsHalfOpaque) {
  EXPECT_EQ(RgbaColour{}, (RgbaColour{0.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(RgbaColour::Grey(), (RgbaColour{0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(RgbaColour32{}, (RgbaColour32{0, 0, 0, 0}));
}

struct ChannelCase {
  const char* name;
  float channel;
  std::uint8_t expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ChannelCase.
void PrintTo(const ChannelCase& c, std::ostream* os) {
  *os << c.name;
}

class RgbaColour32Conversion : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(RgbaColour32Conversion, ClampsScalesAndRoundsEachChannel) {
  const ChannelCase c = GetParam();
  // The channel goes into each position in turn, so a mix-up of r, g, b, a shows.
  const RgbaColour32 r(RgbaColour{c.channel, 0.0f, 0.0f, 0.0f});
  const RgbaColour32 g(RgbaColour{0.0f, c.channel, 0.0f, 0.0f});
  const RgbaColour32 b(RgbaColour{0.0f, 0.0f, c.channel, 0.0f});
  const RgbaColour32 a(RgbaColour{0.0f, 0.0f, 0.0f, c.channel});
  EXPECT_EQ(r, (RgbaColour32{c.expected, 0, 0, 0}));
  EXPECT_EQ(g, (RgbaColour32{0, c.expected, 0, 0}));
  EXPECT_EQ(b, (RgbaColour32{0, 0, c.expected, 0}));
  EXPECT_EQ(a, (RgbaColour32{0, 0, 0, c.expected}));
}

constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, RgbaColour32Conversion,
    ::testing::Values(
        ChannelCase{"zero", 0.0f, 0}, ChannelCase{"one", 1.0f, 255}, ChannelCase{"a_fifth", 0.2f, 51},
        ChannelCase{"a_quarter_rounds_up", 0.25f, 64},  // 63.75
        ChannelCase{"half_a_tie_to_even", 0.5f, 128},   // 127.5
        ChannelCase{"just_below_the_tie", 0.49999997f, 127},
        ChannelCase{"just_above_the_tie", 0.50000006f, 128}, ChannelCase{"one_step", 1.0f / 255.0f, 1},
        ChannelCase{"one_step_below_one", 254.0f / 255.0f, 254}, ChannelCase{"negative_zero", -0.0f, 0},
        ChannelCase{"negative", -0.1f, 0}, ChannelCase{"hugely_negative", -1e30f, 0},
        ChannelCase{"just_past_one", 1.0001f, 255}, ChannelCase{"far_past_one", 7.0f, 255},
        ChannelCase{"infinity", kInf, 255}, ChannelCase{"negative_infinity", -kInf, 0},
        ChannelCase{"not_a_number", std::numeric_limits<float>::quiet_NaN(), 0},
        ChannelCase{"smallest_denormal", std::numeric_limits<float>::denorm_min(), 0}),
    testing::CaseName());

// Every float whose product with 255 is exactly n + 0.5 is a tie and must go to the even neighbour.
TEST(RgbaColour32Ties, EveryExactHalfRoundsToEven) {
  int ties = 0;
  for (int n = 0; n < 255; ++n) {
    // Both n and 0.5 are exact in a float at this size, so target carries no rounding error and
    // can be compared with !=.
    const float target = static_cast<float>(n) + 0.5f;
    float c = static_cast<float>((n + 0.5) / 255.0);
    // Step back a few representable values, then walk forward past the tie.
    for (int i = 0; i < 4; ++i) c = std::nextafter(c, 0.0f);
    // After the four steps back, the nine values run from four below the first guess to four above
    // it. Several neighbours may scale to the same half, and each counts as a tie.
    for (int i = 0; i < 9; ++i, c = std::nextafter(c, 1.0f)) {
      if (c * 255.0f != target) continue;
      ++ties;
      // 126.5 has n = 126, already even, so it goes down to 126; 127.5 has n = 127, so it goes up
      // to 128.
      const std::uint8_t even = static_cast<std::uint8_t>(n % 2 == 0 ? n : n + 1);
      EXPECT_EQ(RgbaColour32(RgbaColour{c, c, c, c}), (RgbaColour32{even, even, even, even}))
          << "channel " << c << " scales to " << target;
    }
  }
  // 0.5 gives 127.5 exactly, so at least one tie exists; most n have one.
  EXPECT_GT(ties, 100);
}

TEST(RgbaColour32Ties, EveryByteSurvivesTheRoundTrip) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int n = 0; n <= 255; ++n) {
    const auto byte = static_cast<std::uint8_t>(n);
    const RgbaColour32 original{byte, byte, byte, byte};
    EXPECT_EQ(RgbaColour32(original.ToColour()), original) << n;
  }
}

}  // namespace
}  // namespace quillora
