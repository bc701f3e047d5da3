#pragma once

#include "screens/screen_builder.h"

namespace quillora::screens {

// The studio that magnifies the text at its centre, waves it, enlarges its end letters, shifts its lines
// sideways and bends it into an arc; the wave can move.
void BuildWaveStudio(Screen& screen, const AppAssets& assets);

}  // namespace quillora::screens
