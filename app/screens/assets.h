#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quillora {
class ImageTexture;
class Sprite;
}  // namespace quillora

namespace quillora::screens {

// The pictures the app ships (app/assets): the palette the colour picker reads and the picture the picture
// studio starts with. Loaded once; the screens share them.
struct AppAssets {
  std::filesystem::path folder;
  std::shared_ptr<ImageTexture> palette;
  std::shared_ptr<Sprite> paletteSprite;
  std::shared_ptr<ImageTexture> samplePicture;
  std::shared_ptr<Sprite> sampleSprite;
};

// The assets folder of this source tree.
std::filesystem::path DefaultAssetsFolder();

// Loads the shipped pictures from `folder`; the error names the file and what is wrong with it.
struct AssetsResult {
  std::optional<AppAssets> assets;
  std::string error;
};
AssetsResult LoadAppAssets(const std::filesystem::path& folder);

}  // namespace quillora::screens
