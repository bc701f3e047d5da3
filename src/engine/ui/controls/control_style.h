#pragma once

#include "shared/colour.h"

namespace quillora::control_style {

// The look every control shares: a calm, light phone style at 1080 x 1920 reference pixels. Screens
// change a control's colours through its own setters; these are the starting values.

inline constexpr RgbaColour kAccent{0.25f, 0.42f, 0.78f, 1.0f};
inline constexpr RgbaColour kAccentPressed{0.17f, 0.31f, 0.62f, 1.0f};
inline constexpr RgbaColour kDisabled{0.84f, 0.86f, 0.89f, 1.0f};
inline constexpr RgbaColour kOnAccent{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr RgbaColour kText{0.13f, 0.15f, 0.20f, 1.0f};
inline constexpr RgbaColour kMutedText{0.46f, 0.49f, 0.55f, 1.0f};
inline constexpr RgbaColour kDisabledText{0.60f, 0.62f, 0.67f, 1.0f};
inline constexpr RgbaColour kSurface{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr RgbaColour kTrack{0.86f, 0.88f, 0.92f, 1.0f};
inline constexpr RgbaColour kOutline{0.78f, 0.81f, 0.86f, 1.0f};
inline constexpr RgbaColour kSelection{0.87f, 0.91f, 0.98f, 1.0f};
// Dims what a modal panel covers.
inline constexpr RgbaColour kScrim{0.05f, 0.07f, 0.10f, 0.55f};

inline constexpr float kTextSize = 44.0f;
inline constexpr float kTitleSize = 54.0f;
// Inner space between a control's edge and its text.
inline constexpr float kPadding = 28.0f;

}  // namespace quillora::control_style
