/*
 * Checks rotations held as quaternions, 4x4 transform matrices, and the agreement between the two.
 * Many checks look at where a chosen point ends up, with a tolerance for the rounding in sines and
 * cosines; exact equality is kept for results that must come out exactly, such as identities. In
 * both types a product applies its right factor first, and the order of turns and moves is tested
 * against steps done one by one. Degenerate input is covered as well: zero axes, zero quaternions,
 * singular matrices and NaN.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include "shared/matrix.h"
#include "shared/rotation.h"
#include "support/case_name.h"

namespace quillora {
namespace {

// An absolute limit, which suits small coordinates. Near 100, the largest expected value here,
// neighbouring floats are already about 7.6e-6 apart, so bigger test points would need a wider
// tolerance.
constexpr float kTolerance = 1e-5f;

// Compares each component by itself, so a failure names the axis. A NaN component fails as well,
// because its difference is never within the tolerance.
void ExpectNear(Vector3D actual, Vector3D expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct TurnCase {
  const char* name;
  float degrees;
  Vector3D expected;  // where (1, 0, 0) ends, by hand
};

void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << c.name;
}

class TurnAboutZ : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnAboutZ, TakesXAxisToCosSin) {
  const TurnCase c = GetParam();
  // Euler takes degrees about x, y and z in that order, so only the last argument turns anything
  // here.
  const Rotation3D q = Rotation3D::Euler(0.0f, 0.0f, c.degrees);
  ExpectNear(q.Rotate({1.0f, 0.0f, 0.0f}), c.expected);
  ExpectNear(q * Vector3D{1.0f, 0.0f, 0.0f}, c.expected);
  // The matrix of the same rotation agrees with the quaternion.
  ExpectNear(TransformMatrix4::Rotate(q).MultiplyPoint3x4({1.0f, 0.0f, 0.0f}), c.expected);
  // z is untouched by a turn about z.
  ExpectNear(q.Rotate({0.0f, 0.0f, 2.5f}), {0.0f, 0.0f, 2.5f});
}

INSTANTIATE_TEST_SUITE_P(Table, TurnAboutZ,
                         ::testing::Values(TurnCase{"none", 0.0f, {1.0f, 0.0f, 0.0f}},
                                           TurnCase{"quarter", 90.0f, {0.0f, 1.0f, 0.0f}},
                                           TurnCase{"thirty_degrees", 30.0f, {0.8660254f, 0.5f, 0.0f}},
                                           TurnCase{
                                               "eighth_clockwise", -45.0f, {0.70710678f, -0.70710678f, 0.0f}},
                                           TurnCase{"half", 180.0f, {-1.0f, 0.0f, 0.0f}},
                                           TurnCase{"three_quarters", 270.0f, {0.0f, -1.0f, 0.0f}},
                                           TurnCase{"once_round_and_a_quarter", 450.0f, {0.0f, 1.0f, 0.0f}}),
                         testing::CaseName());

// EulerZ skips the two turns of no degrees; every angle must still give Euler's very bits: signed
// zeros, rounding near whole turns, huge angles and the not-a-numbers of infinite ones included.
TEST(Rotation3D, EulerZGivesTheBitsOfEulerAboutZAlone) {
  // Comparing floats with == would treat 0.0 and -0.0 as equal and a NaN as different from itself.
  // Bit patterns tell the zeros apart and let identical NaNs match.
  const auto bits = [](const Rotation3D& q) {
    return std::array<std::uint32_t, 4>{std::bit_cast<std::uint32_t>(q.x), std::bit_cast<std::uint32_t>(q.y),
                                        std::bit_cast<std::uint32_t>(q.z), std::bit_cast<std::uint32_t>(q.w)};
  };
  const auto same = [&](float degrees) {
    return bits(Rotation3D::EulerZ(degrees)) == bits(Rotation3D::Euler(0.0f, 0.0f, degrees));
  };
  constexpr float kInf = std::numeric_limits<float>::infinity();
  std::vector<float> angles = {0.0f,
                               -0.0f,
                               kInf,
                               -kInf,
                               std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::max(),
                               -std::numeric_limits<float>::max()};
  // A float counter is exact here: multiples of 90 up to 1440 are whole numbers a float can hold,
  // so the loop makes 33 steps and includes both ends.
  for (float k = -1440.0f; k <= 1440.0f; k += 90.0f) {
    // Takes the float just below and just above each quarter turn as well, where a shortcut based
    // on whole turns would be likeliest to round differently.
    angles.insert(angles.end(), {k, std::nextafter(k, -kInf), std::nextafter(k, kInf)});
  }
  for (const float a : angles) EXPECT_TRUE(same(a)) << a;

  struct Range {
    const char* name;
    float low;
    float high;
  };
  const Range ranges[] = {{"a letter's turn", -90.0f, 90.0f},
                          {"around the circle", -720.0f, 720.0f},
                          {"far past it", -1.0e7f, 1.0e7f}};
  // The fixed seed repeats the same generator sequence on each run, so a failure can be reproduced
  // with the same standard library.
  std::mt19937 random(1230);
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.name);
    std::uniform_real_distribution<float> angle(r.low, r.high);
    int differing = 0;
    // Adds up the mismatches so that each range gives one result, not up to 100000 failures.
    for (int i = 0; i < 100000; ++i) differing += same(angle(random)) ? 0 : 1;
    EXPECT_EQ(differing, 0);
  }
}

TEST(Rotation3D, SingleAxisTurnsAreCounterClockwiseSeenFromTheAxis) {
  // Turning about x takes y to z, and turning about y takes z to x; each follows the cycle x, y,
  // z, x.
  ExpectNear(Rotation3D::Euler(90.0f, 0.0f, 0.0f).Rotate({0.0f, 1.0f, 0.0f}), {0.0f, 0.0f, 1.0f});
  ExpectNear(Rotation3D::Euler(0.0f, 90.0f, 0.0f).Rotate({0.0f, 0.0f, 1.0f}), {1.0f, 0.0f, 0.0f});
  // A z-only Euler turn is exactly (0, 0, sin, cos) of the half angle: no stray x or y from the products.
  const Rotation3D q = Rotation3D::Euler(0.0f, 0.0f, 60.0f);
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.y, 0.0f);
  // Half of 60 degrees is 30, so z is sin 30 = 0.5 and w is cos 30, about 0.866.
  EXPECT_FLOAT_EQ(q.z, std::sin(60.0f * kDegreesToRadians * 0.5f));
  EXPECT_FLOAT_EQ(q.w, std::cos(60.0f * kDegreesToRadians * 0.5f));
}

TEST(Rotation3D, EulerAppliesZThenXThenY) {
  // z 90 takes x to y, then x 90 takes y to z; x first, then z, would end at (0, 1, 0).
  ExpectNear(Rotation3D::Euler(90.0f, 0.0f, 90.0f).Rotate({1.0f, 0.0f, 0.0f}), {0.0f, 0.0f, 1.0f});
  // z 90: x to y; x 90: y to z; y 90: z to x, so x comes back. y, x, z in turn would end at (-1, 0, 0).
  ExpectNear(Rotation3D::Euler(90.0f, 90.0f, 90.0f).Rotate({1.0f, 0.0f, 0.0f}), {1.0f, 0.0f, 0.0f});

  const Vector3D angles[] = {{10.0f, 20.0f, 30.0f}, {-75.0f, 140.0f, 5.0f}, {200.0f, -33.0f, 91.0f}};
  const Vector3D v{0.3f, -1.2f, 2.0f};
  for (const Vector3D& a : angles) {
    const Rotation3D combined = Rotation3D::Euler(a);
    // Read from the inside out: v is turned about z, then x, then y, each by a single-axis
    // rotation. This ties the combined form to simpler ones at angles where no axis lands on
    // another.
    const Vector3D stepwise =
        Rotation3D::Euler(0.0f, a.y, 0.0f)
            .Rotate(Rotation3D::Euler(a.x, 0.0f, 0.0f).Rotate(Rotation3D::Euler(0.0f, 0.0f, a.z).Rotate(v)));
    ExpectNear(combined.Rotate(v), stepwise);
    // The squared length has to stay 1, as a quaternion of another length is not a plain rotation.
    const float norm =
        combined.x * combined.x + combined.y * combined.y + combined.z * combined.z + combined.w * combined.w;
    EXPECT_NEAR(norm, 1.0f, kTolerance);
  }
}

TEST(Rotation3D, ProductInverseAndIdentity) {
  const Rotation3D a = Rotation3D::Euler(15.0f, -40.0f, 70.0f);
  const Rotation3D b = Rotation3D::Euler(-120.0f, 10.0f, 33.0f);
  const Vector3D v{1.0f, 2.0f, -3.0f};
  // a * b turns by b first.
  ExpectNear((a * b).Rotate(v), a.Rotate(b.Rotate(v)));
  // Turning by a and then by its inverse must bring the point back to where it began.
  ExpectNear(a.Inverse().Rotate(a.Rotate(v)), v);
  // A default rotation turns nothing, whereas a default TransformMatrix4 is all zeros and not the
  // identity.
  EXPECT_EQ(Rotation3D{}, Rotation3D::Identity());
  EXPECT_EQ(Rotation3D::Identity().Rotate(v), v);

  // Turns about one axis add up, so 30 and 60 degrees make a quarter turn that takes x to y.
  const Rotation3D ninety = Rotation3D::Euler(0.0f, 0.0f, 30.0f) * Rotation3D::Euler(0.0f, 0.0f, 60.0f);
  ExpectNear(ninety.Rotate({1.0f, 0.0f, 0.0f}), {0.0f, 1.0f, 0.0f});
}

TEST(Rotation3D, AngleAxisAndNormalisation) {
  // The axis has length 5, so this passes only if its length doesn't affect the angle.
  ExpectNear(Rotation3D::AngleAxis(90.0f, {0.0f, 0.0f, 5.0f}).Rotate({1.0f, 0.0f, 0.0f}), {0.0f, 1.0f, 0.0f});
  // An axis of zero length has no direction, and one holding a NaN has no usable one; both give
  // the identity instead of spreading NaNs.
  EXPECT_EQ(Rotation3D::AngleAxis(90.0f, {0.0f, 0.0f, 0.0f}), Rotation3D::Identity());
  EXPECT_EQ(Rotation3D::AngleAxis(90.0f, {std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f}),
            Rotation3D::Identity());
  // The length is the square root of 9 + 16, which is 5, giving 3 / 5 = 0.6 and 4 / 5 = 0.8.
  const Rotation3D n = Rotation3D{0.0f, 0.0f, 3.0f, 4.0f}.Normalised();
  EXPECT_FLOAT_EQ(n.z, 0.6f);
  EXPECT_FLOAT_EQ(n.w, 0.8f);
  // Dividing by a zero length would give NaNs, so the identity is returned instead.
  EXPECT_EQ((Rotation3D{0.0f, 0.0f, 0.0f, 0.0f}.Normalised()), Rotation3D::Identity());
}

TEST(TransformMatrix4, TranslateRotateTranslateMovesTurnsAndPlaces) {
  struct Case {
    Vector3D p;
    float degrees;
    Vector3D o;
    Vector3D point;
    Vector3D expected;  // P + R(point + O), by hand
  };
  const Case cases[] = {
      // (3, 2) + (-1, -2) = (2, 0); turned 90 gives (0, 2); plus P gives (10, 7).
      {{10.0f, 5.0f, 0.0f}, 90.0f, {-1.0f, -2.0f, 0.0f}, {3.0f, 2.0f, 0.0f}, {10.0f, 7.0f, 0.0f}},
      // (1.5, 0) - (0.5, 0) = (1, 0); turned 30 gives (cos 30, sin 30); plus (0, 100).
      {{0.0f, 100.0f, 0.0f}, 30.0f, {-0.5f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}, {0.8660254f, 100.5f, 0.0f}},
      // A letter's bottom-edge midpoint (1, 0) goes to P whatever the turn; its top (1, 2) stands 2 away
      // along the turned y axis: turned -90, y points along +x.
      {{3.0f, 4.0f, 0.0f}, -90.0f, {-1.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, {5.0f, 4.0f, 0.0f}},
      {{3.0f, 4.0f, 0.0f}, -90.0f, {-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 0.0f}},
      // z passes through a turn about z and both translations.
      {{0.0f, 0.0f, 1.0f}, 180.0f, {0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 3.0f}, {-1.0f, -1.0f, 6.0f}},
  };
  for (const Case& c : cases) {
    // The rightmost factor acts first: the point is moved by o, turned about the origin, then
    // moved by p. Putting o after the turn would swing the point about the wrong pivot.
    const TransformMatrix4 m = TransformMatrix4::Translate(c.p) *
                               TransformMatrix4::Rotate(Rotation3D::Euler(0.0f, 0.0f, c.degrees)) *
                               TransformMatrix4::Translate(c.o);
    // Both methods must agree here, because translations and rotations leave the bottom row at 0,
    // 0, 0, 1 and so w stays 1.
    ExpectNear(m.MultiplyPoint(c.point), c.expected);
    ExpectNear(m.MultiplyPoint3x4(c.point), c.expected);
  }
}

TEST(TransformMatrix4, ProductOrderAppliesTheRightFactorFirst) {
  const TransformMatrix4 t = TransformMatrix4::Translate({1.0f, 0.0f, 0.0f});
  const TransformMatrix4 s = TransformMatrix4::Scale({2.0f, 3.0f, 4.0f});
  // Scaling first gives (2, 3, 4), and the move then makes x 3. In the other order below, the move
  // gives (2, 1, 1) and scaling doubles x to 4.
  EXPECT_EQ((t * s).MultiplyPoint3x4({1.0f, 1.0f, 1.0f}), (Vector3D{3.0f, 3.0f, 4.0f}));
  EXPECT_EQ((s * t).MultiplyPoint3x4({1.0f, 1.0f, 1.0f}), (Vector3D{4.0f, 3.0f, 4.0f}));
  EXPECT_EQ(TransformMatrix4::Identity() * s, s);
  EXPECT_EQ(s * TransformMatrix4::Identity(), s);
  EXPECT_EQ(TransformMatrix4{}, TransformMatrix4{} * s);  // the default is the zero matrix

  const Rotation3D q = Rotation3D::Euler(20.0f, 50.0f, -10.0f);
  // The scale differs by axis, so scaling after the turn would give another matrix and a wrong
  // order would show.
  const Vector3D tr{1.0f, -2.0f, 3.0f}, sc{2.0f, 0.5f, 1.5f};
  const TransformMatrix4 trs = TransformMatrix4::TranslateRotateScale(tr, q, sc);
  const TransformMatrix4 product =
      TransformMatrix4::Translate(tr) * TransformMatrix4::Rotate(q) * TransformMatrix4::Scale(sc);
  // Uses a tolerance because the direct form and the two multiplications may round differently.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(trs(r, c), product(r, c), kTolerance) << r << "," << c;
  }
}

TEST(TransformMatrix4, PointProjectiveAffineAndVector) {
  TransformMatrix4 m = TransformMatrix4::Translate({5.0f, 6.0f, 7.0f});
  EXPECT_EQ(m.MultiplyVector({1.0f, 2.0f, 3.0f}), (Vector3D{1.0f, 2.0f, 3.0f}));  // no translation
  // Breaks the usual bottom row on purpose, so that the projective and affine methods stop
  // agreeing.
  m(3, 3) = 2.0f;                                                                 // w = 2
  // The sum is (6, 8, 10), and MultiplyPoint divides it by w = 2.
  EXPECT_EQ(m.MultiplyPoint({1.0f, 2.0f, 3.0f}), (Vector3D{3.0f, 4.0f, 5.0f}));
  EXPECT_EQ(m.MultiplyPoint3x4({1.0f, 2.0f, 3.0f}), (Vector3D{6.0f, 8.0f, 10.0f}));  // bottom row ignored
  m(3, 3) = 0.0f;
  // With w at zero the division is by zero, so x comes out non-finite; callers get no other sign
  // that the point has no image.
  EXPECT_FALSE(std::isfinite(m.MultiplyPoint({1.0f, 2.0f, 3.0f}).x));
}

// Inverse returns an empty optional when there is no usable result: a zero scale, the zero matrix,
// a NaN element, or a result too large for a float. Scaling by 1e-39 needs 1e39 to undo it, above
// the float limit of about 3.4e38.
TEST(TransformMatrix4, InverseUndoesAndRefusesSingular) {
  const TransformMatrix4 m = TransformMatrix4::TranslateRotateScale(
      {4.0f, -1.0f, 2.0f}, Rotation3D::Euler(30.0f, 60.0f, 90.0f), {2.0f, 2.0f, 0.5f});
  const auto inverse = m.Inverse();
  ASSERT_TRUE(inverse.has_value());
  const Vector3D p{1.0f, 2.0f, 3.0f};
  // The tolerance is wider than the default because rounding from the inverse and from two
  // multiplications adds up.
  ExpectNear(inverse->MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f);
  const TransformMatrix4 identity = m * *inverse;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(identity(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
  }

  // A zero y scale flattens all points onto a plane, so no matrix can recover the lost coordinate.
  EXPECT_FALSE(TransformMatrix4::Scale({1.0f, 0.0f, 1.0f}).Inverse().has_value());
  EXPECT_FALSE(TransformMatrix4{}.Inverse().has_value());
  TransformMatrix4 broken = TransformMatrix4::Identity();
  broken(1, 2) = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(broken.Inverse().has_value());
  // An inverse beyond float's range is refused rather than converted.
  EXPECT_FALSE(TransformMatrix4::Scale({1e-39f, 1.0f, 1.0f}).Inverse().has_value());
  // Translation sits in the last column, so x is at row 0, column 3, and transposing moves it to
  // row 3, column 0.
  EXPECT_EQ(TransformMatrix4::Translate({1.0f, 2.0f, 3.0f}).Transposed()(3, 0), 1.0f);
}

}  // namespace
}  // namespace quillora
