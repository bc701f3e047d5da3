#pragma once

// What every screen's builder is given: the screen to fill and the app's shipped pictures.

namespace quillora {
class Screen;
}  // namespace quillora

namespace quillora::screens {
struct AppAssets;
}  // namespace quillora::screens
