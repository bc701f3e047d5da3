/*
 * Copies a stored text look into the SDK's struct; a FontSize of 5 or 101 becomes 14, 6 stays.
 */
#include "ads/native_text_style_data.h"

namespace Tarvelin {

quillora::OverlayTextStyle NativeTextStyleData::CreateNativeTemplateStyle() const {
  quillora::OverlayTextStyle style;
  style.textColor = FontColor;
  style.backgroundColor = BackgroundColor;
  style.fontSize = FontSize >= 6 && FontSize <= 100 ? FontSize : 14;
  style.style = Style;
  return style;
}

}  // namespace Tarvelin
