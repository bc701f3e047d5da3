#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ads/native_text_style_data.h"
#include "platform/ads_sdk.h"
#include "shared/colour.h"
#include "shared/vector.h"

namespace Tarvelin {

// A data asset of the app: how a native overlay ad looks and where it sits. The screens reference it;
// the controller only reads it.
class NativeOverlayAdStyle {
 public:
  enum class TemplateID : std::int32_t { Small = 0, Medium = 1 };

  // The SDK's base layout; it decides where the elements of the ad sit.
  TemplateID Template = TemplateID::Medium;
  // Passed with every load; the SDK's defaults until the stored asset supplies its own.
  quillora::NativeOverlayOptions NativeAdOptions;
  // Where the SDK renders the overlay, in screen pixels as the SDK takes them.
  quillora::IntVector2D AdPosition{0, 0};
  quillora::RgbaColour MainBackgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
  // Four separate records; an absent one leaves the template's own look for that text.
  std::optional<NativeTextStyleData> CallToAction =
      Record({1.0f, 1.0f, 1.0f, 1.0f}, {0.2f, 0.4f, 0.8f, 1.0f}, 15, quillora::OverlayFontStyle::Bold);
  std::optional<NativeTextStyleData> PrimaryText =
      Record({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 16, quillora::OverlayFontStyle::Normal);
  std::optional<NativeTextStyleData> SecondaryText =
      Record({0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 12, quillora::OverlayFontStyle::Normal);
  std::optional<NativeTextStyleData> TertiaryText =
      Record({1.0f, 0.92156863f, 0.015686275f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 11,
             quillora::OverlayFontStyle::Normal);

  // "small" for Small, "medium" for any other value.
  std::string GetTemplateIDString() const;
  quillora::OverlayTemplateStyle CreateNativeAdTemplateStyle() const;

 private:
  static NativeTextStyleData Record(quillora::RgbaColour font, quillora::RgbaColour background,
                                    std::int32_t size, quillora::OverlayFontStyle style) {
    NativeTextStyleData record;
    record.FontColor = font;
    record.BackgroundColor = background;
    record.FontSize = size;
    record.Style = style;
    return record;
  }
};

}  // namespace Tarvelin
