/*
 * Does the geometry between window units, drawable pixels and the app's screen pixels, and works
 * out the frame time. FitScreen is the base: WindowToScreen inverts its placement for pointer
 * positions, and FitWindow uses only its size. The functions keep no state, and sizes of zero or
 * less give an all-zero result.
 */
#include "desktop/window/viewport.h"

#include <algorithm>
#include <cmath>

namespace quillora {

ScreenViewport FitScreen(int drawableWidth, int drawableHeight, int screenWidth, int screenHeight) {
  if (drawableWidth <= 0 || drawableHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return {};
  // Compare the shapes in integers, so that an exact fit never loses a pixel to rounding.
  const long long byWidth = static_cast<long long>(drawableWidth) * screenHeight;
  const long long byHeight = static_cast<long long>(drawableHeight) * screenWidth;
  ScreenViewport v;
  // For a 1000x800 drawable and a 500x1000 screen, byWidth is 1,000,000 and byHeight 400,000, so
  // the height limits: 400x800, placed at x 300, y 0.
  if (byWidth <= byHeight) {  // the width limits
    v.width = drawableWidth;
    v.height = static_cast<int>(byWidth / screenWidth);
  } else {
    v.height = drawableHeight;
    v.width = static_cast<int>(byHeight / screenHeight);
  }
  // Division can round a very thin shape down to 0; one pixel keeps WindowToScreen from dividing
  // by zero.
  v.width = std::max(v.width, 1);
  v.height = std::max(v.height, 1);
  v.x = (drawableWidth - v.width) / 2;
  v.y = (drawableHeight - v.height) / 2;
  return v;
}

Vector2D WindowToScreen(Vector2D windowPoint, int windowWidth, int windowHeight, int drawableWidth,
                        int drawableHeight, int screenWidth, int screenHeight) {
  const ScreenViewport v = FitScreen(drawableWidth, drawableHeight, screenWidth, screenHeight);
  if (v.width == 0 || windowWidth <= 0 || windowHeight <= 0) return {};
  const float toDrawableX = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
  const float toDrawableY = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
  const float dx = windowPoint.x * toDrawableX - static_cast<float>(v.x);
  const float dy = windowPoint.y * toDrawableY - static_cast<float>(v.y);
  const float x = dx * static_cast<float>(screenWidth) / static_cast<float>(v.width);
  const float yDown = dy * static_cast<float>(screenHeight) / static_cast<float>(v.height);
  // The steps above work with y down; subtracting from the screen height moves the origin to the
  // bottom.
  return {x, static_cast<float>(screenHeight) - yDown};
}

WindowSize FitWindow(int displayWidth, int displayHeight, int screenWidth, int screenHeight, float fraction) {
  // Written as a negation so that NaN also falls back to the full area.
  if (!(fraction > 0.0f) || fraction > 1.0f) fraction = 1.0f;
  const int w = static_cast<int>(std::floor(static_cast<float>(displayWidth) * fraction));
  const int h = static_cast<int>(std::floor(static_cast<float>(displayHeight) * fraction));
  const ScreenViewport v = FitScreen(w, h, screenWidth, screenHeight);
  return {v.width, v.height};
}

std::chrono::microseconds FrameInterval(int targetFrameRate, int displayRefreshRate) {
  int rate = targetFrameRate > 0 ? targetFrameRate : displayRefreshRate;
  if (rate <= 0) rate = 60;
  // Whole microseconds, rounded down: 60 frames per second give 16666.
  return std::chrono::microseconds(1'000'000 / rate);
}

}  // namespace quillora
