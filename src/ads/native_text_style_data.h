#pragma once

#include <cstdint>

#include "platform/ads_sdk.h"
#include "shared/colour.h"

namespace Tarvelin {

// How one text of a native template looks; stored inside a NativeOverlayAdStyle asset.
class NativeTextStyleData {
 public:
  quillora::RgbaColour FontColor{0.0f, 0.0f, 0.0f, 1.0f};
  // The clear colour (0, 0, 0, 0) gives no background.
  quillora::RgbaColour BackgroundColor{0.0f, 0.0f, 0.0f, 0.0f};
  // Used only from 6 to 100; the SDK gets 14 for anything else.
  std::int32_t FontSize = 14;
  quillora::OverlayFontStyle Style = quillora::OverlayFontStyle::Normal;

  quillora::OverlayTextStyle CreateNativeTemplateStyle() const;
};

}  // namespace Tarvelin
