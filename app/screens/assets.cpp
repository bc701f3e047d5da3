/*
 * Loads the two shipped pictures, each as a texture with a sprite made from it, and returns them
 * as one AppAssets. LoadAppAssets stops at the first picture that fails, leaving `assets` empty
 * and the message in `error`, so a caller never gets half a set.
 */
#include "screens/assets.h"

#include "engine/media/image_codec.h"
#include "platform/image_texture.h"
#include "platform/sprite.h"

namespace quillora::screens {
namespace {

struct Loaded {
  std::shared_ptr<ImageTexture> texture;
  std::shared_ptr<Sprite> sprite;
};

// Writes `error` only when it returns nullopt.
std::optional<Loaded> LoadPicture(const std::filesystem::path& path, std::string& error) {
  auto texture = std::make_shared<ImageTexture>(1, 1, path.filename().string());
  if (TextureStatus status = LoadImageFile(path, *texture); !status) {
    error = status.error().message;
    return std::nullopt;
  }
  // Clamping stops samples at the border from wrapping round to the opposite edge.
  texture->SetWrapMode(TextureWrapMode::Clamp);
  auto sprite = Sprite::FromTexture(texture);
  if (!sprite) {
    error = sprite.error().message;
    return std::nullopt;
  }
  return Loaded{texture, sprite.value()};
}

}  // namespace

std::filesystem::path DefaultAssetsFolder() {
  return std::filesystem::path(QUILLORA_ASSETS_DIR);
}

AssetsResult LoadAppAssets(const std::filesystem::path& folder) {
  AssetsResult result;
  AppAssets assets;
  assets.folder = folder;
  auto palette = LoadPicture(folder / "palette.png", result.error);
  if (!palette) return result;
  auto sample = LoadPicture(folder / "sample-picture.png", result.error);
  if (!sample) return result;
  assets.palette = palette->texture;
  assets.paletteSprite = palette->sprite;
  assets.samplePicture = sample->texture;
  assets.sampleSprite = sample->sprite;
  result.assets = std::move(assets);
  return result;
}

}  // namespace quillora::screens
