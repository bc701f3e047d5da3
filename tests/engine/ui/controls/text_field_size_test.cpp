#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "engine/ui/controls/controls_scene.h"
#include "engine/ui/controls/text_field.h"

namespace quillora {
namespace {

// A text size from a screen's settings that is not a positive number, or is absurdly large, must never
// put the caret at a position that is not a number (the fuzzer found both).
struct SizeCase {
  const char* name;
  float size;
  float expected;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.name;
}

class TextFieldSizes : public testing::ControlsScene, public ::testing::TestWithParam<SizeCase> {};

TEST_P(TextFieldSizes, KeepTheCaretAtAFinitePlace) {
  SceneObject& object = Area("Field", {90.0f, 1200.0f, 900.0f, 300.0f});
  TextField& field = object.AddComponent<TextField>([](TextField& f) { f.SetTextSize(30.0f); });
  field.SetTextSize(GetParam().size);
  EXPECT_EQ(field.textSize(), GetParam().expected);
  engine.RunFrame();
  field.Focus();
  keyboard().TypeText("ab\xC3\xA9");
  engine.RunFrame();
  EXPECT_EQ(field.text(), "ab\xC3\xA9");
  const Vector3D caret = field.caretImage().sceneObject().TransformPoint({0.0f, 0.0f, 0.0f});
  EXPECT_TRUE(std::isfinite(caret.x) && std::isfinite(caret.y)) << caret.x << ", " << caret.y;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TextFieldSizes,
    ::testing::Values(SizeCase{"Ordinary", 40.0f, 40.0f},
                      SizeCase{"NotANumberIsIgnored", std::numeric_limits<float>::quiet_NaN(), 30.0f},
                      SizeCase{"InfinityIsIgnored", std::numeric_limits<float>::infinity(), 30.0f},
                      SizeCase{"ZeroIsIgnored", 0.0f, 30.0f}, SizeCase{"NegativeIsIgnored", -12.0f, 30.0f},
                      SizeCase{"LargestFloatIsHeldToTheLargestTextureSide", std::numeric_limits<float>::max(),
                               16384.0f}),
    [](const ::testing::TestParamInfo<SizeCase>& p) { return p.param.name; });

}  // namespace
}  // namespace quillora
