#pragma once

#include "screens/screen_builder.h"

namespace quillora::screens {

// The studio that lays the text around a circle: its radius, which way the letters face, and where on
// the circle the text starts.
void BuildCircleStudio(Screen& screen, const AppAssets& assets);

}  // namespace quillora::screens
