// libFuzzer target for the picture decoders: any bytes must give a decoded texture or an error value,
// never a crash, a leak or an oversized allocation. A successful decode must encode again.
// Build with the fuzz preset.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/media/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Smaller limits than the app's keep each run fast while still exercising every limit check.
  const quillora::ImageLimits limits{.maxSide = 2048, .maxPixels = 1'000'000};
  quillora::ImageTexture texture;
  const auto status = quillora::DecodeImage(std::span(data, size), "fuzz input", texture, limits);
  if (!status) {
    if (status.error().message.empty()) std::abort();
    return 0;
  }
  if (texture.width() < 1 || texture.height() < 1 || texture.width() > 2048 || texture.height() > 2048) {
    std::abort();
  }
  if (!quillora::EncodePng(texture)) std::abort();
  return 0;
}
