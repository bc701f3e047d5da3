// Cost of one frame of each text effect on a label of 10 to 10000 characters. The effects are linear
// in the text length, and so is the label's layout that every frame starts with; the label's layout
// alone is measured too, so the effects' own share can be read off. The ratio lines give each effect's
// own share of a frame (the frame less the layout) in plain copies of the positions it edits (four
// corners per character).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/engine.h"
#include "plain_copy.h"
#include "platform/rect_layout.h"
#include "platform/rich_text_label.h"
#include "platform/scene_object.h"
#include "platform/text_events.h"
#include "ratio_report.h"
#include "text_effects/circular_text_warp.h"
#include "text_effects/inclination_text.h"
#include "text_effects/tattoo_effect_up.h"

namespace quillora {
namespace {

std::string TextOf(std::int64_t length) {
  const std::string words = "Quillora lays decorative text out. ";
  std::string text;
  while (static_cast<std::int64_t>(text.size()) < length) text += words;
  text.resize(static_cast<std::size_t>(length));
  return text;
}

struct Scene {
  Engine engine{{std::make_shared<ManualFrameClock>()}};
  RichTextLabel* label = nullptr;

  explicit Scene(std::int64_t length) {
    SceneObject& object = engine.screen().CreateObject("label");
    object.AddComponent<RectLayout>([](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {800.0f, 600.0f}); });
    label = &object.AddComponent<RichTextLabel>([&](RichTextLabel& l) { l.SetText(TextOf(length)); });
  }
  void Warm() {
    for (int i = 0; i < 3; ++i) engine.RunFrame();
  }
};

void SetCharacters(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel("items = characters");
}

// The floor every per-frame effect stands on: one layout of the label.
void BM_LabelRegenerate(benchmark::State& state) {
  Scene scene(state.range(0));
  scene.Warm();
  for (auto _ : state) {
    scene.label->Regenerate();
    benchmark::DoNotOptimize(scene.label->textGeometry().subMeshes.data());
  }
  SetCharacters(state);
}

// The floor: copying the four corners of every character.
void BM_PlainCopyOfPositions(benchmark::State& state) {
  bench::TimePlainCopy<Vector3D>(state, static_cast<std::size_t>(4 * state.range(0)));
  SetCharacters(state);
}

// One frame: the regeneration, the five passes and the write-back.
void BM_InclinationTextFrame(benchmark::State& state) {
  Scene scene(state.range(0));
  scene.label->sceneObject().AddComponent<InclinationText>(
      [&](InclinationText& e) { e.scaleFirstLastPerLine = state.range(1) != 0; });
  scene.Warm();
  for (auto _ : state) scene.engine.RunFrame();
  SetCharacters(state);
}

// A regeneration of a label that carries the circle: the layout and the circle pass inside it.
void BM_CircularTextWarpRegenerate(benchmark::State& state) {
  Scene scene(state.range(0));
  scene.label->sceneObject().AddComponent<Dralune::CircularTextWarp>([](Dralune::CircularTextWarp& c) {
    c.LoadStoredValues({false, 0.0f, 100.0f});
  });
  scene.Warm();
  for (auto _ : state) {
    scene.label->Regenerate();
    benchmark::DoNotOptimize(scene.label->textGeometry().subMeshes.data());
  }
  SetCharacters(state);
}

// The circle pass alone, as a font change runs it on the positions as they stand (no layout).
void BM_CircularTextWarpPass(benchmark::State& state) {
  Scene scene(state.range(0));
  scene.label->sceneObject().AddComponent<Dralune::CircularTextWarp>([](Dralune::CircularTextWarp& c) {
    c.LoadStoredValues({false, 0.0f, 100.0f});
  });
  scene.Warm();
  TextEvents& events = scene.engine.textEvents();
  for (auto _ : state) {
    events.RaiseFontChanged(true, nullptr);
    benchmark::DoNotOptimize(scene.label->textGeometry().subMeshes.data());
  }
  SetCharacters(state);
}

// One frame: the regeneration, the arch and the push of every sub-mesh.
void BM_TattooEffectUpFrame(benchmark::State& state) {
  Scene scene(state.range(0));
  RichTextLabel* label = scene.label;
  scene.engine.screen().CreateObject("arch").AddComponent<TattooEffectUp>([&](TattooEffectUp& e) {
    e.textComponent = label;
    e.Curve = 1.0f;
  });
  scene.Warm();
  for (auto _ : state) scene.engine.RunFrame();
  SetCharacters(state);
}

void Lengths(benchmark::internal::Benchmark* b) {
  for (const std::int64_t n : {10, 100, 1000, 10000}) b->Arg(n);
}
void LengthsAndScope(benchmark::internal::Benchmark* b) {
  for (const std::int64_t perLine : {0, 1}) {
    for (const std::int64_t n : {10, 100, 1000, 10000}) b->Args({n, perLine});
  }
}

BENCHMARK(BM_PlainCopyOfPositions)->Apply(Lengths);
BENCHMARK(BM_LabelRegenerate)->Apply(Lengths);
BENCHMARK(BM_InclinationTextFrame)->Apply(LengthsAndScope)->ArgNames({"chars", "perLine"});
BENCHMARK(BM_CircularTextWarpRegenerate)->Apply(Lengths);
BENCHMARK(BM_CircularTextWarpPass)->Apply(Lengths);
BENCHMARK(BM_TattooEffectUpFrame)->Apply(Lengths);

}  // namespace
}  // namespace quillora

int main(int argc, char** argv) {
  std::vector<quillora::bench::RatioPair> pairs;
  for (const char* n : {"10", "100", "1000", "10000"}) {
    const std::string arg = std::string("/") + n;
    const std::string copy = "BM_PlainCopyOfPositions" + arg;
    const std::string layout = "BM_LabelRegenerate" + arg;
    for (const char* perLine : {"0", "1"}) {
      pairs.push_back(
          {std::string("BM_InclinationTextFrame/chars:") + n + "/perLine:" + perLine, copy, layout});
    }
    pairs.push_back({"BM_CircularTextWarpRegenerate" + arg, copy, layout});
    pairs.push_back({"BM_CircularTextWarpPass" + arg, copy});
    // The arch's frame measures cheaper than BM_LabelRegenerate, so taking the layout off it would give
    // nothing meaningful: this ratio holds the layout too.
    pairs.push_back({"BM_TattooEffectUpFrame" + arg, copy});
  }
  return quillora::bench::RunWithRatios(argc, argv, std::move(pairs));
}
