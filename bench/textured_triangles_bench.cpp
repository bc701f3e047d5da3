// Cost of a bent picture drawn straight through DrawTriangle on one thread: a picture of 1000 x 700 pixels
// on a grid of 32 x 32 cells, two triangles a cell, its corners moved by a smooth displacement so that no
// triangle is upright, as the picture studio's deformers leave it. Cases: an opaque and a translucent
// picture, under one vertex colour or a colour that varies over the grid. "per_pixel" is the time of one
// textured pixel (every pixel a triangle touches).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/rasteriser.h"
#include "platform/image_texture.h"

namespace quillora {
namespace {

constexpr int kCells = 32;
constexpr float kPictureWidth = 1000.0f;
constexpr float kPictureHeight = 700.0f;

// A photograph-like picture: smooth gradients with a fine pattern, its alpha a soft ramp when translucent.
void Paint(ImageTexture& texture, bool translucent) {
  const std::int32_t width = texture.width();
  const std::int32_t height = texture.height();
  std::vector<RgbaColour32> texels;
  texels.reserve(static_cast<std::size_t>(width) * height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const auto level = [](double v) { return static_cast<std::uint8_t>(std::lround(127.5 + 127.5 * v)); };
      const std::uint8_t alpha = translucent ? level(std::sin(x * 0.013) * std::cos(y * 0.021)) : 255;
      texels.emplace_back(level(std::sin(x * 0.02 + y * 0.003)), level(std::cos(y * 0.017 - x * 0.005)),
                          level(std::sin((x + y) * 0.11)), alpha);
    }
  }
  texture.SetPixels32(texels);
}

// The grid's triangles, three vertices each, bent by a smooth displacement of up to about 30 pixels.
std::vector<RasterVertex> BentGrid(bool varyingColour) {
  std::vector<RasterVertex> corners;
  for (int j = 0; j <= kCells; ++j) {
    for (int i = 0; i <= kCells; ++i) {
      const float s = static_cast<float>(i) / kCells;
      const float t = static_cast<float>(j) / kCells;
      const float dx = 30.0f * std::sin(t * 5.1f + s * 1.3f);
      const float dy = 24.0f * std::cos(s * 4.3f - t * 2.2f);
      const RgbaColour colour = varyingColour
                                    ? RgbaColour{0.6f + 0.4f * s, 1.0f - 0.5f * t, 0.8f, 0.7f + 0.3f * s * t}
                                    : RgbaColour{0.95f, 0.9f, 1.0f, 1.0f};
      corners.push_back({{40.0f + s * kPictureWidth + dx, 60.0f + t * kPictureHeight + dy}, {s, t}, colour});
    }
  }
  std::vector<RasterVertex> triangles;
  const auto at = [&](int i, int j) { return corners[static_cast<std::size_t>(j * (kCells + 1) + i)]; };
  for (int j = 0; j < kCells; ++j) {
    for (int i = 0; i < kCells; ++i) {
      for (const RasterVertex& v : {at(i, j), at(i + 1, j), at(i, j + 1)}) triangles.push_back(v);
      for (const RasterVertex& v : {at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}) triangles.push_back(v);
    }
  }
  return triangles;
}

void BM_BentPicture(benchmark::State& state) {
  const bool translucent = state.range(0) != 0;
  const bool varyingColour = state.range(1) != 0;
  ImageTexture texture(640, 448, "Picture");
  Paint(texture, translucent);
  const std::vector<RasterVertex> triangles = BentGrid(varyingColour);
  const TriangleFill fill = TriangleFill::Texture(texture);
  PixelCanvas canvas;
  canvas.Reset(1080, 840, {240, 236, 228, 255});
  std::int64_t pixels = 0;
  for (auto _ : state) {
    pixels = 0;
    for (std::size_t k = 0; k < triangles.size(); k += 3) {
      pixels += DrawTriangle(canvas, triangles[k], triangles[k + 1], triangles[k + 2], fill);
    }
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
  state.counters["per_pixel"] =
      benchmark::Counter(static_cast<double>(pixels),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(translucent ? "translucent" : "opaque") + " picture, " +
                 (varyingColour ? "varying" : "one") + " colour");
}
BENCHMARK(BM_BentPicture)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"translucent", "varying"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillora
