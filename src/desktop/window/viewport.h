#pragma once

#include <chrono>

#include "shared/vector.h"

namespace quillora {

// Where the app's screen sits in the window: the largest rectangle of the screen's shape that fits the
// drawable area, centred, in drawable pixels with the origin at the top-left corner (y down). The rest is
// a plain border.
struct ScreenViewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

ScreenViewport FitScreen(int drawableWidth, int drawableHeight, int screenWidth, int screenHeight);

// A point of the window (window coordinates, top-left origin, y down, as the mouse reports them) in the
// app's screen pixels (bottom-left origin, y up). `windowWidth` differs from `drawableWidth` on a high-DPI
// display, where one window unit is several drawable pixels. Points outside the screen map outside it, so
// a drag that leaves the screen keeps going.
Vector2D WindowToScreen(Vector2D windowPoint, int windowWidth, int windowHeight, int drawableWidth,
                        int drawableHeight, int screenWidth, int screenHeight);

// The window size, in window units, that shows a screen of that shape as large as fits `fraction` of the
// usable display area.
struct WindowSize {
  int width = 0;
  int height = 0;
};
WindowSize FitWindow(int displayWidth, int displayHeight, int screenWidth, int screenHeight, float fraction);

// The time between two frames: 1 / `targetFrameRate`, or the display's refresh period when the target is 0
// or less ("as fast as possible": a window cannot show frames faster than the display does) and 60 Hz when
// the display does not tell its rate either.
std::chrono::microseconds FrameInterval(int targetFrameRate, int displayRefreshRate);

}  // namespace quillora
