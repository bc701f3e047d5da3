// libFuzzer target for font files a user picks: any bytes must load as a font or give an error naming the
// file, never a crash or a leak; a font that loads must lay a text out with finite positions.
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc fuzz/font_fuzz.cpp \
//     src/engine/text/*.cpp src/shared/colour.cpp -lfmt $(pkg-config --cflags --libs freetype2 harfbuzz
//     fontconfig)
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/text/font_library.h"
#include "engine/text/text_layout.h"
#include "platform/log.h"

// The font code logs through the engine's log; the fuzzer has no screens, so its lines go nowhere.
namespace quillora {
void LogInfo(std::string_view) {}
void LogError(std::string_view, const SceneObject*) {}
}  // namespace quillora

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static quillora::FontLibrary library;
  static const std::string path = "/tmp/quillora-font-fuzz-" + std::to_string(::getpid()) + ".ttf";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  quillora::FontLoadResult result = library.LoadFile(path);
  if (!result) {
    if (!result.error || result.error->message.find(path) == std::string::npos) std::abort();
    return 0;
  }
  quillora::TextLayout layout(nullptr);
  quillora::TextGeometry geometry;
  quillora::TextLayoutInput input;
  input.text = "Quillora AVfi \xC3\xA9\n\xE2\x80\x94!";
  input.font = result.font.get();
  input.size = 32.0f;
  input.rect = {-200.0f, -100.0f, 400.0f, 200.0f};
  layout.Run(input, geometry);
  for (const quillora::TextSubMesh& sub : geometry.subMeshes) {
    for (const quillora::Vector3D& p : sub.positions) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
    }
  }
  return 0;
}
