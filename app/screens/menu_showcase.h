#pragma once

#include "screens/screen_builder.h"

namespace quillora::screens {

// "Menu Showcase": the way into each studio, and the app's own links (credits, review, sharing the app,
// privacy options, the reminder).
void BuildMenuShowcase(Screen& screen);

}  // namespace quillora::screens
