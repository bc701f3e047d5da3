// The circular-text logo as a user meets it: a whole process that lays "QUILLORA DESIGN STUDIO" out in
// DejaVu Sans Bold at 120 around a circle and writes a 1024 x 1024 PNG, against ImageMagick making the
// same logo with the same font (skipped with a line saying so where /usr/bin/convert is absent).
//
// This program is its own logo maker: run with `--draw-logo FILE` it draws the logo into FILE and exits,
// and the benchmark starts it that way, so start-up, font loading, layout, drawing, encoding and writing
// are all counted. Times are the children's processor time; `wall_ms` is the last run's wall time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine/media/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "platform/rect_layout.h"
#include "platform/rich_text_label.h"
#include "platform/scene_object.h"
#include "ratio_report.h"
#include "text_effects/circular_text_warp.h"

namespace quillora {
namespace {

constexpr const char* kLogoText = "QUILLORA DESIGN STUDIO";
constexpr const char* kImageMagick = "/usr/bin/convert";
constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Black letters around a circle of radius 310 (the text's baseline), centred on a white square.
int DrawLogo(const char* path) {
  Engine engine;
  SceneObject& object = engine.screen().CreateObject("Logo");
  object.transform().localPosition = {512.0f, 512.0f, 0.0f};
  object.AddComponent<RectLayout>([](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {2200.0f, 150.0f}); });
  RichTextLabel& label = object.AddComponent<RichTextLabel>([](RichTextLabel& l) {
    l.SetText(kLogoText);
    l.SetFontSize(120.0f);
    l.SetFontStyle(FontStyle::Bold);
    l.SetAlignment(TextAlignment::Centre);
    l.SetColour({0.0f, 0.0f, 0.0f, 1.0f});
  });
  label.sceneObject().AddComponent<Dralune::CircularTextWarp>([](Dralune::CircularTextWarp& c) {
    c.LoadStoredValues({false, 0.0f, 310.0f});
  });
  engine.RunFrames(2);
  Renderer renderer;
  auto shot = renderer.Capture(engine, 1024, 1024, RgbaColour{1.0f, 1.0f, 1.0f, 1.0f});
  if (!shot) return 1;
  auto png = EncodePng(*shot.value());
  if (!png) return 1;
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return 1;
  const bool written = std::fwrite(png->data(), 1, png->size(), file) == png->size();
  return (std::fclose(file) == 0 && written) ? 0 : 1;
}

std::string OutputPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

void BM_QuilloraLogoProcess(benchmark::State& state) {
  bench::TimeChild(state, {"/proc/self/exe", "--draw-logo", OutputPath("quillora-bench-logo.png")},
                   "the logo process failed");
}

// The same text, font and size bent into a full circle by ImageMagick's arc distortion (its top on a
// radius of 450, which puts the baseline near ours), on the same white square.
void BM_ImageMagickLogoProcess(benchmark::State& state) {
  bench::TimeChild(state,
                   {kImageMagick,
                    "-size",
                    "1024x1024",
                    "xc:white",
                    "(",
                    "+size",
                    "-background",
                    "none",
                    "-fill",
                    "black",
                    "-font",
                    kDejaVuSansBold,
                    "-pointsize",
                    "120",
                    std::string("label:") + kLogoText,
                    "-virtual-pixel",
                    "transparent",
                    "-distort",
                    "Arc",
                    "360 0 450",
                    ")",
                    "-gravity",
                    "center",
                    "-composite",
                    OutputPath("imagemagick-bench-logo.png")},
                   "ImageMagick's logo command failed");
}

BENCHMARK(BM_QuilloraLogoProcess)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageMagickLogoProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillora

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--draw-logo") == 0) return quillora::DrawLogo(argv[2]);
  return quillora::bench::RunWithRatios(argc, argv,
                                        {{"BM_ImageMagickLogoProcess", "BM_QuilloraLogoProcess"}});
}
