/*
 * Checks the window arithmetic: fitting a 1080 by 1920 screen into a drawable, turning mouse
 * positions into screen pixels, choosing a window size and choosing the time between frames. These
 * are plain functions of their arguments, so most tests are tables of inputs and expected results
 * and need no window.
 */
#include "desktop/window/viewport.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

struct FitCase {
  const char* name;
  int drawableWidth, drawableHeight;
  ScreenViewport expected;
};

class FitScreenTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitScreenTest, KeepsTheScreensShapeCentredInTheDrawable) {
  const FitCase& c = GetParam();
  // The smaller of the two scales wins. For 1000 by 960 they are 0.93 and 0.5, so the screen
  // becomes 540 by 960 and the 460 left over is split into 230 on each side. A drawable with no
  // width gives an all-zero viewport.
  const ScreenViewport v = FitScreen(c.drawableWidth, c.drawableHeight, 1080, 1920);
  EXPECT_EQ(v.x, c.expected.x);
  EXPECT_EQ(v.y, c.expected.y);
  EXPECT_EQ(v.width, c.expected.width);
  EXPECT_EQ(v.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FitScreenTest,
    ::testing::Values(FitCase{"ExactFit", 540, 960, {0, 0, 540, 960}},
                      FitCase{"WiderWindowGetsSideBorders", 1000, 960, {230, 0, 540, 960}},
                      FitCase{"TallerWindowGetsTopAndBottomBorders", 540, 1200, {0, 120, 540, 960}},
                      FitCase{"HighDensityDrawable", 2160, 3840, {0, 0, 2160, 3840}},
                      FitCase{"NothingToDrawOn", 0, 960, {0, 0, 0, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

struct MapCase {
  const char* name;
  Vector2D window;
  int windowWidth, windowHeight, drawableWidth, drawableHeight;
  Vector2D screen;
};

class WindowToScreenTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(WindowToScreenTest, TurnsWindowPointsIntoScreenPixelsWithYUp) {
  const MapCase& c = GetParam();
  const Vector2D p =
      WindowToScreen(c.window, c.windowWidth, c.windowHeight, c.drawableWidth, c.drawableHeight, 1080, 1920);
  EXPECT_NEAR(p.x, c.screen.x, 1e-3f);
  EXPECT_NEAR(p.y, c.screen.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Points, WindowToScreenTest,
    ::testing::Values(MapCase{"TopLeftIsTheScreensTop", {0, 0}, 540, 960, 540, 960, {0, 1920}},
                      MapCase{"BottomRightIsTheScreensOrigin", {540, 960}, 540, 960, 540, 960, {1080, 0}},
                      MapCase{"Centre", {270, 480}, 540, 960, 540, 960, {540, 960}},
                      // One window unit is two drawable pixels: the mouse still speaks in units.
                      MapCase{"HighDensity", {270, 240}, 540, 960, 1080, 1920, {540, 1440}},
                      // The screen starts 230 units in; a point in the border lies left of the screen.
                      MapCase{"SideBorder", {230, 960}, 1000, 960, 1000, 960, {0, 0}},
                      MapCase{"InTheBorderMapsOutside", {115, 480}, 1000, 960, 1000, 960, {-230, 960}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FitWindowTest, FitsNineTenthsOfTheDisplayInTheScreensShape) {
  // The height limits here: 1080 * 0.9 = 972, and 972 * 1080 / 1920 = 546.75, cut down to 546.
  const WindowSize size = FitWindow(1920, 1080, 1080, 1920, 0.9f);
  EXPECT_EQ(size.height, 972);
  EXPECT_EQ(size.width, 546);
}

struct IntervalCase {
  const char* name;
  int target, display;
  long long micros;
};

class FrameIntervalTest : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(FrameIntervalTest, FollowsTheTargetElseTheDisplay) {
  // Whole microseconds, rounded down: 1000000 / 144 gives 6944. A target of zero or less follows
  // the display, and a display rate of 0 falls back to 60 frames a second.
  EXPECT_EQ(FrameInterval(GetParam().target, GetParam().display).count(), GetParam().micros);
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameIntervalTest,
                         ::testing::Values(IntervalCase{"Sixty", 60, 144, 16666},
                                           IntervalCase{"Thirty", 30, 60, 33333},
                                           IntervalCase{"AsFastAsTheDisplay", -1, 144, 6944},
                                           IntervalCase{"ZeroMeansAsFastAsTheDisplay", 0, 75, 13333},
                                           IntervalCase{"UnknownDisplay", -1, 0, 16666}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quillora
