#pragma once

#include <string_view>

namespace quillora::ad_settings {

// The app's ad unit identifiers. These are made-up test units of the simulated network (the form is
// "sim-pub-" + 16 digits + "/" + 10 digits); a release replaces them with the app's own units.
inline constexpr std::string_view kAdaptiveBannerUnitId = "sim-pub-0000000000000000/0000000001";
inline constexpr std::string_view kInterstitialUnitId = "sim-pub-0000000000000000/0000000002";
inline constexpr std::string_view kAppOpenUnitId = "sim-pub-0000000000000000/0000000003";
inline constexpr std::string_view kNativeOverlayUnitId = "sim-pub-0000000000000000/0000000004";

}  // namespace quillora::ad_settings
