#pragma once

#include "screens/screen_builder.h"

namespace quillora::screens {

// The studio of arch-shaped text: three arches stored with the screen, one of them switched on.
void BuildArchStudio(Screen& screen, const AppAssets& assets);

}  // namespace quillora::screens
