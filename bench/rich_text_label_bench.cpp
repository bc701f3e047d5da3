// Cost of one regeneration of a rich-text label on a screen, by text length: the layout, the
// text-changed notification to a subscriber, and the label's bookkeeping.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/scene/engine.h"
#include "platform/rect_layout.h"
#include "platform/rich_text_label.h"
#include "platform/scene_object.h"
#include "platform/text_events.h"

namespace {

using namespace quillora;

void BM_RichTextLabelRegenerate(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  std::string text;
  while (text.size() < length) text += "Decorative text, laid out anew. ";
  text.resize(length);

  Engine engine;
  SceneObject& object = engine.screen().CreateObject("label");
  object.AddComponent<RectLayout>([](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {1200.0f, 800.0f}); });
  RichTextLabel& label = object.AddComponent<RichTextLabel>([&](RichTextLabel& l) { l.SetText(text); });
  long heard = 0;
  engine.textEvents().SubscribeTextChanged([&heard](const EngineObject&) { ++heard; });
  label.Regenerate();

  for (auto _ : state) {
    label.Regenerate();
    benchmark::DoNotOptimize(label.textGeometry().characters.data());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RichTextLabelRegenerate)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN);

}  // namespace
