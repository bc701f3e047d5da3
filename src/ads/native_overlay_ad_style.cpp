/*
 * Turns a stored overlay style into the SDK's template style, copying the template name and
 * background and passing each text record through one shared helper.
 */
#include "ads/native_overlay_ad_style.h"

namespace Tarvelin {
namespace {

// An absent record stays nullopt rather than turning into a default style that would override the
// template.
std::optional<quillora::OverlayTextStyle> Convert(const std::optional<NativeTextStyleData>& record) {
  if (!record) return std::nullopt;
  return record->CreateNativeTemplateStyle();
}

}  // namespace

std::string NativeOverlayAdStyle::GetTemplateIDString() const {
  return Template == TemplateID::Small ? "small" : "medium";
}

quillora::OverlayTemplateStyle NativeOverlayAdStyle::CreateNativeAdTemplateStyle() const {
  quillora::OverlayTemplateStyle style;
  style.templateId = GetTemplateIDString();
  style.mainBackgroundColor = MainBackgroundColor;
  style.callToActionText = Convert(CallToAction);
  style.primaryText = Convert(PrimaryText);
  style.secondaryText = Convert(SecondaryText);
  style.tertiaryText = Convert(TertiaryText);
  return style;
}

}  // namespace Tarvelin
