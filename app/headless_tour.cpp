#include "headless_tour.h"

#include <fmt/format.h>

#include <cctype>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/media/image_codec.h"
#include "engine/text/font_library.h"
#include "file_output.h"
#include "platform/log.h"
#include "screens/app_host.h"
#include "screens/app_screens.h"
#include "screens/studio_kit.h"

namespace quillora {
namespace {

using screens::AppHost;

class Tour {
 public:
  Tour(const HeadlessTourOptions& options, std::shared_ptr<const screens::AppAssets> assets)
      : options_(options), host_(HostOptions(options), assets), assets_(std::move(assets)) {}

  bool Run();

 private:
  static screens::AppHostOptions HostOptions(const HeadlessTourOptions& options) {
    screens::AppHostOptions host;
    host.galleryFolder = options.gallery;
    host.shareOutbox = options.shareOutbox;
    return host;
  }

  // Writes what the screen shows now as NN-<name>.png.
  bool Snap(std::string_view name);
  bool Tap(std::string_view path);
  // Clears the pictures an earlier visit left, whose steps may have been numbered otherwise.
  void RemoveEarlierPictures();

  HeadlessTourOptions options_;
  AppHost host_;
  std::shared_ptr<const screens::AppAssets> assets_;
  int step_ = 0;
  bool ok_ = true;
  std::vector<std::filesystem::path> written_;
};

bool Tour::Snap(std::string_view name) {
  auto picture = host_.Picture();
  if (!picture) {
    LogError(picture.error().message);
    return ok_ = false;
  }
  auto png = EncodePng(*picture.value());
  if (!png) {
    LogError(png.error().message);
    return ok_ = false;
  }
  const std::filesystem::path path = options_.pictures / fmt::format("{:02}-{}.png", ++step_, name);
  if (!WriteFileWhole(path, png.value())) return ok_ = false;
  written_.push_back(path);
  return true;
}

void Tour::RemoveEarlierPictures() {
  // Only the tour's own NN-name.png files, so the folder never mixes two visits; anything else stays.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(options_.pictures, error)) {
    const std::string name = entry.path().filename().string();
    const bool ours = name.size() > 7 && std::isdigit(static_cast<unsigned char>(name[0])) &&
                      std::isdigit(static_cast<unsigned char>(name[1])) && name[2] == '-' &&
                      name.ends_with(".png") && entry.is_regular_file(error);
    if (ours) std::filesystem::remove(entry.path(), error);
  }
}

bool Tour::Tap(std::string_view path) {
  if (host_.Tap(path)) return true;
  LogError(fmt::format("The tour cannot find '{}' on the screen '{}'.", path, host_.screenName()));
  return ok_ = false;
}

bool Tour::Run() {
  std::error_code error;
  std::filesystem::create_directories(options_.pictures, error);
  if (error) {
    LogError(fmt::format("Cannot make the folder '{}' for the pictures: {}.", options_.pictures.string(),
                         error.message()));
    return false;
  }
  RemoveEarlierPictures();
  host_.Start();
  Snap("menu-showcase");

  // The circle studio, the whole job: a text over two lines, the circle, a style, a colour, a font, a
  // picture from the gallery, a save and a share.
  Tap("Canvas/Open circle studio");
  Snap("circle-studio");
  host_.TypeInto("Canvas/Text field", {"Hello ", "world"});
  host_.SetSlider("Canvas/Effect panel/Radius", 240.0f);
  Tap("Canvas/Effect panel/Facing inside");
  // Turned half a circle, the letters inside read upright along the bottom.
  host_.SetSlider("Canvas/Effect panel/Turn", 180.0f);
  Snap("circle-studio-effect");
  Tap("Canvas/Tab Style");
  Tap("Canvas/Style panel/Bold");
  host_.SetSlider("Canvas/Style panel/Letter gap", 10.0f);
  host_.SetSlider("Canvas/Style panel/Outline", 0.08f);
  Snap("circle-studio-style");
  Tap("Canvas/Tab Colour");
  Tap("Canvas/Colour panel/Target Top corners");
  if (SceneObject* palette = host_.Find("Canvas/Colour panel/Palette")) {
    const Rectangle2D r = screens::ScreenRect(*palette);
    host_.TapAt({r.x + r.width * 0.62f, r.y + r.height * 0.45f});
    // A pale yellow outline around the blue letters.
    Tap("Canvas/Colour panel/Target Outline");
    host_.TapAt({r.x + r.width * 0.16f, r.y + r.height * 0.85f});
  }
  Snap("circle-studio-colour");
  Tap("Canvas/Tab Glow");
  Tap("Canvas/Glow panel/Shadow");
  Tap("Canvas/Glow panel/Glow");
  Snap("circle-studio-glow");
  Tap("Canvas/Tab Font");
  FontLibrary fonts;
  if (auto font = fonts.FindShipped("DejaVu Serif", FontStyle::Bold, true)) {
    host_.filePicker().QueuePick(font->path);
    Tap("Canvas/Font panel/Import TTF");
  }
  Snap("circle-studio-font");
  Tap("Canvas/Tab Picture");
  host_.gallery().ScriptSelection({assets_->folder / "sample-picture.png"});
  Tap("Canvas/Picture panel/Add picture");
  Snap("circle-studio-picture");
  host_.dialogs().ScriptAnswer(0);
  Tap("Canvas/Save");
  Tap("Canvas/Share");
  Tap("Canvas/Back");
  Snap("menu-showcase-again");

  // The wave studio: a longer text over two lines, a moving wave.
  Tap("Canvas/Open wave studio");
  Snap("wave-studio");
  host_.TypeInto("Canvas/Text field", {"Waves of ", "words"});
  host_.SetSlider("Canvas/Effect panel/Wave", 24.0f);
  Tap("Canvas/Effect panel/Moving wave");
  host_.engine().RunFrames(10);
  Snap("wave-studio-effect");
  Tap("Canvas/Back");

  // The arch studio: a tall arch.
  Tap("Canvas/Open arch studio");
  Snap("arch-studio");
  Tap("Canvas/Effect panel/Tall arch");
  Snap("arch-studio-effect");
  Tap("Canvas/Back");

  // The picture studio: the shipped picture twirled and rippled, then a lens and a stronger twirl.
  Tap("Canvas/Open picture studio");
  Snap("picture-studio");
  Tap("Canvas/Effect panel/Lens");
  host_.SetSlider("Canvas/Effect panel/Twirl turn", 20.0f);
  Snap("picture-studio-effect");
  Tap("Canvas/Save");
  Tap("Canvas/Back");

  for (const std::filesystem::path& file : host_.gallery().saved())
    LogInfo(fmt::format("The design was saved into the gallery as '{}'.", file.string()));
  for (const std::filesystem::path& folder : host_.shareSheets().shares())
    LogInfo(fmt::format("The design was shared into '{}'.", folder.string()));
  fmt::print("The screens as a user saw them ({} pictures) are in '{}'.\n", written_.size(),
             options_.pictures.string());
  return ok_;
}

}  // namespace

int RunHeadlessTour(const HeadlessTourOptions& options) {
  screens::AssetsResult loaded = screens::LoadAppAssets(screens::DefaultAssetsFolder());
  if (!loaded.assets) {
    LogError("The app's pictures cannot be loaded: " + loaded.error);
    return 1;
  }
  Tour tour(options, std::make_shared<const screens::AppAssets>(std::move(*loaded.assets)));
  return tour.Run() ? 0 : 1;
}

}  // namespace quillora
