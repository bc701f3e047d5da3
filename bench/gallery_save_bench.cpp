// Cost of one save into an album that already holds `count - 1` pictures of the same name, saved earlier in
// the same session: the gallery remembers the next free number of a name, so the 1,000th and the 10,000th
// save of one name cost what the 10th does, instead of trying every taken name again. The disk here never
// syncs, so that what is measured is the gallery's own work, not the disk's.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "desktop/desktop_gallery.h"
#include "engine/media/image_codec.h"
#include "engine/scene/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"

namespace {

using namespace quillora;
namespace fs = std::filesystem;

class UnsyncedDisk final : public GalleryFileSystem {
 public:
  bool WriteAndSync(int fd, std::span<const std::uint8_t> bytes) override {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  bool SyncFolder(const fs::path&) override { return true; }
};

class Requester : public ScriptComponent {};

struct Album {
  Album() {
    std::string pattern = (fs::temp_directory_path() / "quillora-gallery-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::perror("mkdtemp");
    folder = pattern;
    gallery = std::make_shared<DesktopGallery>(folder, ImageLimits{}, std::make_shared<UnsyncedDisk>());
    requester = &engine.screen().CreateObject("Save button").AddComponent<Requester>();
    png = *EncodePng(ImageTexture(64, 64));
  }
  ~Album() {
    gallery.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  // One save, answered; false when it failed.
  bool Save() {
    bool saved = false;
    gallery->SaveMedia(*requester, png, "image/png", {"Logos", "Logo"},
                       [&](bool success, OptionalServiceError error) { saved = success && !error; });
    gallery->WaitForIdle();
    engine.RunFrame();
    return saved;
  }

  fs::path folder;
  Engine engine{{std::make_shared<ManualFrameClock>()}};
  std::shared_ptr<DesktopGallery> gallery;
  Requester* requester = nullptr;
  std::vector<std::uint8_t> png;
};

void BM_SameNameSave(benchmark::State& state) {
  const LogSink previous = SetLogSink([](const LogLine&) {});
  Album album;
  for (std::int64_t i = 1; i < state.range(0); ++i) {
    if (!album.Save()) state.SkipWithError("a save before the measured one failed");
  }
  // The measured saves take the numbers from count on; each is removed again, so the album keeps its
  // count - 1 pictures.
  std::int64_t number = state.range(0);
  for (auto _ : state) {
    if (!album.Save()) state.SkipWithError("the measured save failed");
    state.PauseTiming();
    if (!fs::remove(album.folder / "Logos" / ("Logo (" + std::to_string(number++) + ").png"))) {
      state.SkipWithError("the measured save did not take the next number");
    }
    state.ResumeTiming();
  }
  SetLogSink(previous);
}
// The CPU time of the whole process: the save runs on the gallery's worker, and its time is what grows or
// not.
BENCHMARK(BM_SameNameSave)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
