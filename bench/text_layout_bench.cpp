// Cost of one layout of a rich-text label's text, by text length. "Rerun" lays an unchanged text out
// again (what effects that regenerate their label every frame pay); "Reshape" changes the text every
// run, so HarfBuzz shapes it anew each time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/text/font_library.h"
#include "engine/text/text_layout.h"

namespace {

using namespace quillora;

std::string MakeText(std::size_t length, char variant) {
  static constexpr std::string_view kWords[] = {"Quillora", "lays",   "out", "decorative", "text", "with",
                                                "kerned",   "glyphs", "and", "wraps",      "it"};
  std::string text;
  std::size_t w = 0;
  while (text.size() < length) {
    text += kWords[w++ % std::size(kWords)];
    // w has already moved on here, so the break follows the twelfth word, not the thirteenth. With
    // eleven words in the list, that twelfth word is "Quillora" again and the second line starts
    // at "lays".
    text += (w % 12 == 0) ? '\n' : ' ';
  }
  // The loop overshoots by part of a word, so the cut makes the length exact: for 10, "Quillora
  // lays " becomes "Quillora l".
  text.resize(length);
  // Texts of one length differ in this letter alone, so switching between them changes the content
  // but not the amount of work.
  text[0] = variant;
  return text;
}

// library is declared before layout, which keeps a pointer to it, and so is destroyed after it.
// font stays null when loading fails, which each benchmark checks before its first layout.
struct Fixture {
  FontLibrary library;
  std::shared_ptr<Font> font;
  TextLayout layout{&library};
  TextGeometry geometry;

  Fixture() {
    FontLoadResult result = library.LoadShipped("DejaVu Sans");
    if (!result) std::fprintf(stderr, "%s\n", result.error->message.c_str());
    font = result.font;
  }

  TextLayoutInput Input(const std::string& text) const {
    TextLayoutInput input;
    input.text = text;
    input.font = font.get();
    input.size = 36.0f;
    input.rect = LayoutRectangle(800.0f, 600.0f, {0.5f, 0.5f});
    input.alignment = TextAlignment::Centre;
    return input;
  }
};

void BM_TextLayoutRerun(benchmark::State& state) {
  Fixture f;
  if (!f.font) {
    state.SkipWithError("DejaVu Sans not found");
    return;
  }
  const std::string text = MakeText(static_cast<std::size_t>(state.range(0)), 'Q');
  const TextLayoutInput input = f.Input(text);
  // This untimed run makes even the first timed one a repeat of the same text.
  f.layout.Run(input, f.geometry);
  for (auto _ : state) {
    f.layout.Run(input, f.geometry);
    benchmark::DoNotOptimize(f.geometry.subMeshes[0].positions.data());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TextLayoutReshape(benchmark::State& state) {
  Fixture f;
  if (!f.font) {
    state.SkipWithError("DejaVu Sans not found");
    return;
  }
  const std::string texts[2] = {MakeText(static_cast<std::size_t>(state.range(0)), 'Q'),
                                MakeText(static_cast<std::size_t>(state.range(0)), 'W')};
  TextLayoutInput inputs[2] = {f.Input(texts[0]), f.Input(texts[1])};
  // Starting from the second text means the first timed run, which takes inputs[0], already meets
  // a changed one.
  f.layout.Run(inputs[1], f.geometry);
  std::size_t i = 0;
  for (auto _ : state) {
    f.layout.Run(inputs[i++ & 1u], f.geometry);
    benchmark::DoNotOptimize(f.geometry.subMeshes[0].positions.data());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Lengths 10, 100, 1000 and 10000, whose times are fitted to a straight line through
// SetComplexityN.
BENCHMARK(BM_TextLayoutRerun)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN);
BENCHMARK(BM_TextLayoutReshape)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN);

}  // namespace
