// PNG encoding of a saved design, 1080 x 1920 as a phone saves it, against ImageMagick's convert of the
// same pixels (skipped with a line saying so where /usr/bin/convert is absent).
//
// The design is drawn by the renderer as the app draws one: a calm, plain background, a 900 x 900
// landscape picture (a sky with clouds over hills, with a photograph's fine grain) and three lines of
// text. ImageMagick reads the same pixels from a raw RGBA file; BM_ImageMagickReadOnly is the part of its
// process that only starts and reads them, so (png - read only) / ours is its encoder alone against ours.
// The ratios are ImageMagick's time over ours: 2 means ours takes half as long.
// The "bytes" counters are the file sizes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine/media/image_codec.h"
#include "engine/media/image_texture.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "platform/maths.h"
#include "platform/rect_layout.h"
#include "platform/rich_text_label.h"
#include "platform/scene_object.h"
#include "platform/sprite.h"
#include "platform/ui_image.h"
#include "ratio_report.h"

namespace quillora {
namespace {

constexpr std::int32_t kWidth = 1080;
constexpr std::int32_t kHeight = 1920;
constexpr const char* kImageMagick = "/usr/bin/convert";

// Fractal noise in [0, 1]: four octaves of gradient noise.
float Clouds(float x, float y) {
  float sum = 0.0f;
  float weight = 0.5f;
  for (int octave = 0; octave < 4; ++octave) {
    sum += weight * PerlinNoise(x, y);
    x *= 2.0f;
    y *= 2.0f;
    weight *= 0.5f;
  }
  return sum / 0.9375f;
}

// A repeatable grain of -3..3 per channel, as a camera sensor leaves in a photograph.
int Grain(std::uint32_t x, std::uint32_t y, std::uint32_t channel) {
  std::uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ channel * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<int>(h % 7u) - 3;
}

std::uint8_t Channel(float value, int grain) {
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(value)) + grain, 0, 255));
}

std::shared_ptr<ImageTexture> Landscape(std::int32_t side) {
  auto texture = std::make_shared<ImageTexture>(side, side, "Landscape");
  const float s = static_cast<float>(side);
  for (std::int32_t y = 0; y < side; ++y) {
    for (std::int32_t x = 0; x < side; ++x) {
      const float fx = static_cast<float>(x) / s;
      const float fy = static_cast<float>(y) / s;  // 0 at the bottom row
      const float ridge = 0.42f + 0.12f * Clouds(fx * 3.0f, 7.5f) - 0.05f;
      float r = 0.0f;
      float g = 0.0f;
      float b = 0.0f;
      if (fy > ridge) {
        const float up = (fy - ridge) / (1.0f - ridge);
        const float cloud = std::clamp((Clouds(fx * 4.0f, fy * 8.0f) - 0.45f) * 2.5f, 0.0f, 1.0f);
        r = (200.0f - 90.0f * up) * (1.0f - cloud) + 245.0f * cloud;
        g = (220.0f - 60.0f * up) * (1.0f - cloud) + 245.0f * cloud;
        b = (240.0f - 15.0f * up) * (1.0f - cloud) + 250.0f * cloud;
      } else {
        const float depth = fy / ridge;  // 1 at the ridge, 0 in front
        const float grass = Clouds(fx * 24.0f, fy * 24.0f);
        r = 40.0f + 50.0f * grass + 40.0f * depth;
        g = 90.0f + 70.0f * grass + 30.0f * depth;
        b = 30.0f + 20.0f * grass + 60.0f * depth;
      }
      const auto ux = static_cast<std::uint32_t>(x);
      const auto uy = static_cast<std::uint32_t>(y);
      texture->SetPixel32(
          x, y,
          {Channel(r, Grain(ux, uy, 0)), Channel(g, Grain(ux, uy, 1)), Channel(b, Grain(ux, uy, 2)), 255});
    }
  }
  texture->Apply();
  return texture;
}

void AddText(Screen& screen, const char* name, const char* text, float size, float y, RgbaColour colour) {
  SceneObject& object = screen.CreateObject(name);
  object.transform().localPosition = {540.0f, y, 0.0f};
  object.AddComponent<RectLayout>([](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {1000.0f, 200.0f}); });
  object.AddComponent<RichTextLabel>([&](RichTextLabel& l) {
    l.SetText(text);
    l.SetFontSize(size);
    l.SetFontStyle(FontStyle::Bold);
    l.SetAlignment(TextAlignment::Centre);
    l.SetColour(colour);
  });
}

// Drawn once per process; every benchmark encodes the same pixels.
const ImageTexture& Design() {
  static const std::shared_ptr<ImageTexture> design = [] {
    Engine engine;
    Screen& screen = engine.screen();
    const auto sprite = Sprite::FromTexture(Landscape(900));
    SceneObject& picture = screen.CreateObject("Picture");
    picture.transform().localPosition = {540.0f, 900.0f, 0.0f};
    picture.AddComponent<RectLayout>([](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {900.0f, 900.0f}); });
    picture.AddComponent<UiImage>([&](UiImage& image) { image.SetSprite(sprite.value()); });
    AddText(screen, "Title", "Summer Hills", 110.0f, 1640.0f, {0.15f, 0.25f, 0.35f, 1.0f});
    AddText(screen, "Date", "June 21 - 23", 64.0f, 1480.0f, {0.75f, 0.35f, 0.2f, 1.0f});
    AddText(screen, "Place", "Quillora Meadows", 72.0f, 300.0f, {0.2f, 0.4f, 0.25f, 1.0f});
    engine.RunFrames(2);
    Renderer renderer;
    return renderer.Capture(engine, kWidth, kHeight, RgbaColour{0.96f, 0.94f, 0.9f, 1.0f}).value();
  }();
  return *design;
}

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// The design's pixels top row first, as ImageMagick reads raw RGBA.
const std::string& RawDesignFile() {
  static const std::string path = [] {
    const std::string p = TempPath("quillora-bench-design.rgba");
    const std::span<const RgbaColour32> pixels = ImageTextureAccess::Pixels(Design());
    std::FILE* file = std::fopen(p.c_str(), "wb");
    for (std::int32_t row = kHeight; row-- > 0;) {
      std::fwrite(pixels.data() + static_cast<std::size_t>(row) * kWidth, sizeof(RgbaColour32), kWidth, file);
    }
    std::fclose(file);
    return p;
  }();
  return path;
}

void BM_EncodePng(benchmark::State& state) {
  const ImageTexture& design = Design();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto png = EncodePng(design);
    if (!png) {
      state.SkipWithError(png.error().message.c_str());
      break;
    }
    bytes = png->size();
    benchmark::DoNotOptimize(png->data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void TimeImageMagick(benchmark::State& state, const std::string& output) {
  bench::TimeChild(state,
                   {kImageMagick, "-size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "-depth",
                    "8", "rgba:" + RawDesignFile(), output},
                   "ImageMagick's convert failed");
}

void BM_ImageMagickPng(benchmark::State& state) {
  const std::string output = TempPath("imagemagick-bench-design.png");
  TimeImageMagick(state, output);
  std::error_code error;
  const auto size = std::filesystem::file_size(output, error);
  state.counters["bytes"] = error ? 0.0 : static_cast<double>(size);
}

void BM_ImageMagickReadOnly(benchmark::State& state) {
  TimeImageMagick(state, "null:");
}

BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageMagickPng)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageMagickReadOnly)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillora

int main(int argc, char** argv) {
  return quillora::bench::RunWithRatios(argc, argv,
                                        {{"BM_ImageMagickPng", "BM_EncodePng"},
                                         {"BM_ImageMagickPng", "BM_EncodePng", "BM_ImageMagickReadOnly"}});
}
