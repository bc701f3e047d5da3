#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/media/image_codec.h"
#include "platform/image_texture.h"

namespace quillora::testing {

// How far a picture may stray from its reference: a pixel differs when a channel is off by more than
// `channel`; at most `fraction` of the pixels may differ (anti-aliased edges move with the font version).
struct PictureTolerance {
  int channel = 40;
  double fraction = 0.004;
};

// Compares `actual` with tests/app/references/<name>.png. When they differ, or there is no reference
// yet, the actual picture is written beside the test's temporary files for a person to look at.
inline ::testing::AssertionResult MatchesReference(const ImageTexture& actual, const std::string& name,
                                                   PictureTolerance tolerance = {}) {
  const std::filesystem::path reference =
      std::filesystem::path(QUILLORA_SOURCE_DIR) / "tests/app/references" / (name + ".png");
  const std::filesystem::path seen =
      std::filesystem::temp_directory_path() / "quillora-app-pictures" / (name + ".png");
  auto keep = [&] {
    std::filesystem::create_directories(seen.parent_path());
    if (auto png = EncodePng(actual)) {
      std::ofstream(seen, std::ios::binary)
          .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
  };
  ImageTexture expected;
  if (TextureStatus loaded = LoadImageFile(reference, expected); !loaded) {
    keep();
    return ::testing::AssertionFailure()
           << "no reference picture: " << loaded.error().message << "; the picture made is in " << seen;
  }
  if (expected.width() != actual.width() || expected.height() != actual.height()) {
    keep();
    return ::testing::AssertionFailure()
           << "the picture is " << actual.width() << " x " << actual.height() << ", its reference "
           << expected.width() << " x " << expected.height() << "; the picture made is in " << seen;
  }
  const auto a = actual.GetPixels32();
  const auto e = expected.GetPixels32();
  if (!a || !e) return ::testing::AssertionFailure() << "a picture cannot be read";
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a->size(); ++i) {
    const RgbaColour32 p = (*a)[i];
    const RgbaColour32 q = (*e)[i];
    const int d =
        std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
    if (d > tolerance.channel) ++differing;
  }
  const double fraction = static_cast<double>(differing) / static_cast<double>(a->size());
  if (fraction > tolerance.fraction) {
    keep();
    return ::testing::AssertionFailure()
           << differing << " pixels (" << fraction * 100.0 << "%) differ from the reference " << reference
           << "; the picture made is in " << seen;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quillora::testing
