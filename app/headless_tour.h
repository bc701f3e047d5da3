#pragma once

#include <filesystem>

namespace quillora {

struct HeadlessTourOptions {
  // Where the pictures of the screens go, one per screen and step.
  std::filesystem::path pictures = "out/screens";
  std::filesystem::path gallery = "out/gallery";
  std::filesystem::path shareOutbox = "out/share";
};

// Runs the app's screens without a window through a short scripted visit, as a first-time user would
// go: the menu, each studio with a typed text, a style, a colour, a font, a gallery picture, a save and a
// share, and back. Writes what the user saw as PNG pictures and says where they went. Returns 0, or 1
// after a line saying what failed.
int RunHeadlessTour(const HeadlessTourOptions& options);

}  // namespace quillora
