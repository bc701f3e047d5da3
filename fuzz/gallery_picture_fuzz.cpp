// libFuzzer target for pictures a user picks from the gallery: the bytes are a picture file, loaded the
// way the gallery loads a picked picture (the desktop gallery's media item, with the program's own picture
// limits), and the answer must come once, on the main thread: a readable texture within the limits or an
// error naming the file. Never a crash, a leak or an allocation past the limits.
// Build with the fuzz preset; run with -rss_limit_mb=4096, as a picture at the limits takes 400 MB.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop_gallery.h"
#include "engine/scene/engine.h"
#include "fuzz_support.h"
#include "platform/scene_object.h"

namespace {

using namespace quillora;

class Requester : public ScriptComponent {};

struct World {
  World() {
    fuzzing::QuietLog();
    EngineOptions options{std::make_shared<ManualFrameClock>()};
    options.gallery = gallery;
    engine = std::make_unique<Engine>(options);
    requester = &engine->screen().CreateObject("Picker").AddComponent<Requester>();
  }
  fuzzing::InputFile file{"quillora-picture-fuzz", ".png"};
  std::shared_ptr<DesktopGallery> gallery =
      std::make_shared<DesktopGallery>(std::filesystem::temp_directory_path() / "quillora-picture-fuzz");
  std::unique_ptr<Engine> engine;
  Requester* requester = nullptr;
};

// Made once, before the first input, so that what the fonts and libraries keep for the process's life
// is not taken for a leak of one input.
World* world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world = new World();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  world->file.Write(data, size);
  world->gallery->ScriptSelection({world->file.path()});
  std::vector<std::shared_ptr<MediaItem>> items;
  world->gallery->SelectMedia(*world->requester, MediaSelectOptions::Images(1),
                              [&](auto chosen, OptionalServiceError) { items = std::move(chosen); });
  world->engine->RunFrame();
  if (items.size() != 1) fuzzing::Finding("the scripted picture was not chosen");

  int answers = 0;
  std::shared_ptr<ImageTexture> texture;
  OptionalServiceError error;
  items[0]->LoadAsTexture(*world->requester,
                          [&](std::shared_ptr<ImageTexture> loaded, OptionalServiceError e) {
                            ++answers;
                            texture = std::move(loaded);
                            error = std::move(e);
                          });
  world->gallery->WaitForIdle();  // the picture is decoded off the main thread
  world->engine->RunFrame();
  if (answers != 1) fuzzing::Finding("the load did not answer exactly once");
  if (error) {
    if (texture != nullptr) fuzzing::Finding("an error with a texture");
    if (error->message.find(world->file.path().string()) == std::string::npos) {
      fuzzing::Finding("an error that does not name the picture");
    }
    return 0;
  }
  const ImageLimits limits;
  if (texture == nullptr || !texture->isReadable())
    fuzzing::Finding("a loaded picture without a readable texture");
  if (texture->width() < 1 || texture->height() < 1 || texture->width() > limits.maxSide ||
      texture->height() > limits.maxSide ||
      std::int64_t{texture->width()} * texture->height() > limits.maxPixels) {
    fuzzing::Finding("a texture outside the limits");
  }
  return 0;
}
