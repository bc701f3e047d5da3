// One whole frame of each studio as the user sees it at 1080 x 1920: the scripts and effects, the UI
// toolkit's rebuild, and the software renderer drawing the screen. Each studio is opened from the menu,
// its moving effects switched on where it has them, and warmed before it is measured. At 60 frames per
// second a frame has 16.7 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/renderer.h"
#include "engine/scene/screen.h"
#include "screens/app_host.h"
#include "screens/app_screens.h"
#include "screens/kit.h"

namespace quillora {
namespace {

struct StudioCase {
  const char* entry;
  // Taps that set the studio moving, if it has motion.
  std::initializer_list<std::string_view> taps;
};

const StudioCase kStudios[] = {
    {"Canvas/Open circle studio", {"Canvas/Effect panel/Facing inside"}},
    {"Canvas/Open wave studio", {"Canvas/Effect panel/Moving wave"}},
    {"Canvas/Open arch studio", {"Canvas/Effect panel/Tall arch"}},
    {"Canvas/Open picture studio", {"Canvas/Effect panel/Lens", "Canvas/Effect panel/Animate"}},
};

std::shared_ptr<const screens::AppAssets> Assets() {
  static const auto assets = [] {
    screens::AssetsResult loaded = screens::LoadAppAssets(screens::DefaultAssetsFolder());
    return loaded.assets ? std::make_shared<const screens::AppAssets>(std::move(*loaded.assets)) : nullptr;
  }();
  return assets;
}

enum class Part { Whole, ScriptsAndRebuild, Render };

void StudioFrame(benchmark::State& state, Part part) {
  const StudioCase& studio = kStudios[state.range(0)];
  auto assets = Assets();
  if (!assets) {
    state.SkipWithError("the app's pictures cannot be loaded");
    return;
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillora-screens-bench";
  screens::AppHostOptions options;
  options.galleryFolder = folder / "gallery";
  options.shareOutbox = folder / "outbox";
  auto clock = std::make_shared<ManualFrameClock>();
  options.frameClock = clock;
  screens::AppHost host(options, assets);
  host.Start();
  host.Tap(studio.entry);
  for (std::string_view tap : studio.taps) host.Tap(tap);
  state.SetLabel(host.screenName());
  Renderer renderer;
  auto frame = [&] {
    clock->Advance(1.0 / 60.0);
    if (part != Part::Render) host.engine().RunFrame();
    if (part != Part::ScriptsAndRebuild)
      renderer.Render(host.engine().screen(), 1080, 1920, screens::theme::kPaper);
  };
  for (int i = 0; i < 5; ++i) frame();
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(renderer.canvas().pixels().data());
  }
  std::filesystem::remove_all(folder);
}
void BM_StudioFrame(benchmark::State& state) {
  StudioFrame(state, Part::Whole);
}
// The two halves of a frame, to tell where its time goes.
void BM_StudioScriptsAndRebuild(benchmark::State& state) {
  StudioFrame(state, Part::ScriptsAndRebuild);
}
void BM_StudioRender(benchmark::State& state) {
  StudioFrame(state, Part::Render);
}
BENCHMARK(BM_StudioFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudioScriptsAndRebuild)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudioRender)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillora
