#pragma once

#include <string_view>

#include "shared/colour.h"
#include "shared/vector.h"

namespace quillora {

// The shader parameters and keywords of a rich-text label's font material (a Material the screens give the
// label). Lengths are in ems of the label's font size, so a style keeps its look at any size and however
// an effect scales, turns or bends a letter. A parameter the material lacks takes its default here, and
// each optional layer draws only while its keyword is on: a material with nothing set draws plain glyphs.
namespace font_material {

// The face: its colour times the label's vertex colours, and extra softness of its edge.
inline constexpr std::string_view kFaceColour = "FaceColour";
inline constexpr std::string_view kFaceSoftness = "FaceSoftness";

// An outline grown outward from the glyph's edge.
inline constexpr std::string_view kOutlineKeyword = "OUTLINE";
inline constexpr std::string_view kOutlineColour = "OutlineColour";
inline constexpr std::string_view kOutlineWidth = "OutlineWidth";
inline constexpr std::string_view kOutlineSoftness = "OutlineSoftness";

// A drop shadow of the outlined glyph: moved by the offset (x right, y up; a vector's x and y), grown by
// the dilation and blurred over the softness.
inline constexpr std::string_view kShadowKeyword = "SHADOW";
inline constexpr std::string_view kShadowColour = "ShadowColour";
inline constexpr std::string_view kShadowOffset = "ShadowOffset";
inline constexpr std::string_view kShadowSoftness = "ShadowSoftness";
inline constexpr std::string_view kShadowDilation = "ShadowDilation";

// An outer glow that fades out over its size past the outline; its strength multiplies its colour's alpha.
inline constexpr std::string_view kGlowKeyword = "GLOW";
inline constexpr std::string_view kGlowColour = "GlowColour";
inline constexpr std::string_view kGlowSize = "GlowSize";
inline constexpr std::string_view kGlowStrength = "GlowStrength";

inline constexpr RgbaColour kDefaultFaceColour = RgbaColour::White();
inline constexpr RgbaColour kDefaultOutlineColour = RgbaColour::Black();
inline constexpr RgbaColour kDefaultShadowColour{0.0f, 0.0f, 0.0f, 0.5f};
inline constexpr Vector4D kDefaultShadowOffset{0.04f, -0.04f, 0.0f, 0.0f};
inline constexpr RgbaColour kDefaultGlowColour{1.0f, 1.0f, 1.0f, 0.5f};
inline constexpr float kDefaultGlowStrength = 1.0f;

}  // namespace font_material
}  // namespace quillora
