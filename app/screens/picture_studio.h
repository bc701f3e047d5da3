#pragma once

#include "screens/screen_builder.h"

namespace quillora::screens {

// The studio that bends a picture drawn over a grid: lens, twirl, ripple, noise and wave, each switched
// on and off, their strength on controls, the moving ones animated or still.
void BuildPictureStudio(Screen& screen, const AppAssets& assets);

}  // namespace quillora::screens
