// libFuzzer target for typed text: any bytes as a label's text, any label settings and any settings of
// the text effects (NaN, infinities and huge values included) go through UTF-8 decoding, layout, every
// effect on the label and the software renderer. Each frame must leave finite geometry, and nothing may
// crash or reach undefined behaviour (a NaN turned into a pixel index is one). The plain layout must be
// finite whatever the label's settings; what the label draws must be finite whatever the effects do.
// Build with the fuzz preset. The input's first bytes are settings, the rest is the typed text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/text/utf8.h"
#include "fuzz_support.h"
#include "platform/plain_text_label.h"
#include "platform/rect_layout.h"
#include "platform/rich_text_label.h"
#include "platform/scene_object.h"
#include "text_effects/circular_text_warp.h"
#include "text_effects/inclination_text.h"
#include "text_effects/remove_newlines.h"
#include "text_effects/tattoo_effect_up.h"

namespace {

using namespace quillora;
using fuzzing::Setting;

struct World {
  World() {
    fuzzing::QuietLog();
    // The shipped fonts and every fallback family, looked up once before the first input.
    SceneObject& object = engine.screen().CreateObject("Warm-up");
    object.AddComponent<RichTextLabel>(
        [](RichTextLabel& l) { l.SetText("Aa \xC3\xA9 \xF0\x9F\x98\x80 \xE0\xA4\x95"); });
    engine.RunFrame();
    static_cast<void>(renderer.Render(engine.screen(), 96, 64, RgbaColour{1.0f, 1.0f, 1.0f, 1.0f}));
    DestroyObject(object);
    engine.RunFrame();
  }
  Engine engine{{std::make_shared<ManualFrameClock>()}};
  Renderer renderer;
  std::vector<char32_t> codePoints;
};

void CheckDecoding(std::string_view text, std::vector<char32_t>& codePoints) {
  codePoints.clear();
  DecodeUtf8(text, codePoints);
  if (codePoints.size() > text.size()) fuzzing::Finding("more code points than bytes");
  for (char32_t c : codePoints) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
      fuzzing::Finding("a decoded value that is no character");
  }
}

void SetUpInclination(FuzzedDataProvider& data, InclinationText& t) {
  t.curveDirection = static_cast<InclinationText::CurveDirection>(data.ConsumeIntegralInRange(0, 1));
  t.curveIntensity = Setting(data);
  t.maxRotationAngle = Setting(data, -720.0f, 720.0f);
  t.magnificationAmount = Setting(data, -10.0f, 10.0f);
  t.magnificationRadius = Setting(data, -5000.0f, 5000.0f);
  t.scaleFirstLastPerLine = data.ConsumeBool();
  t.Progress = Setting(data);
  t.Magnitute = Setting(data);
  t.SinDistance = Setting(data, -1.0f, 1.0f);
  t.Follow = data.ConsumeBool();
  t.FScale = Setting(data, -10.0f, 10.0f);
  t.FTwoScale = Setting(data, -10.0f, 10.0f);
  t.FThreeScale = Setting(data, -10.0f, 10.0f);
  t.LScale = Setting(data, -10.0f, 10.0f);
  t.LTwoScale = Setting(data, -10.0f, 10.0f);
  t.LThreeScale = Setting(data, -10.0f, 10.0f);
  t.distancePosX = Setting(data);
  t.secondlinedistance = Setting(data);
}

void SetUpTattoo(FuzzedDataProvider& data, TattooEffectUp& t, RichTextLabel& label) {
  t.textComponent = &label;
  t.Scale = Setting(data, -10.0f, 10.0f);
  t.Curve = Setting(data);
  t.Invert = data.ConsumeBool();
  t.Invert2 = data.ConsumeBool();
  t.FScale = Setting(data, -10.0f, 10.0f);
  t.LScale = Setting(data, -10.0f, 10.0f);
  t.offset = Setting(data);
  t.Scale2 = Setting(data, -10.0f, 10.0f);
  t.Curve2 = Setting(data);
  t.LoadStoredValues({Setting(data)});
}

// Made once, before the first input, so that what the fonts and libraries keep for the process's life
// is not taken for a leak of one input.
World* world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world = new World();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const auto effects = data.ConsumeIntegral<std::uint8_t>();
  const float width = Setting(data, 0.0f, 2000.0f);
  const float height = Setting(data, 0.0f, 2000.0f);
  const float fontSize = Setting(data, 0.0f, 400.0f);
  const float characterSpacing = Setting(data, -200.0f, 200.0f);
  const float wordSpacing = Setting(data, -200.0f, 200.0f);
  const float lineSpacing = Setting(data, -200.0f, 200.0f);
  const Vector4D margins{Setting(data), Setting(data), Setting(data), Setting(data)};
  const auto style = static_cast<FontStyle>(data.ConsumeIntegralInRange(0, 3));
  const auto alignment = static_cast<TextAlignment>(data.ConsumeIntegralInRange(0, 3));
  const bool wrap = data.ConsumeBool();
  const Dralune::CircularTextWarp::StoredValues circle{data.ConsumeBool(), Setting(data, -720.0f, 720.0f),
                                                       Setting(data)};
  std::vector<std::uint8_t> settings = data.ConsumeBytes<std::uint8_t>(96);
  const std::string text = data.ConsumeRemainingBytesAsString();
  CheckDecoding(text, world->codePoints);

  Screen& screen = world->engine.screen();
  SceneObject& object = screen.CreateObject("Typed text");
  object.AddComponent<RectLayout>([&](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {width, height}); });
  RichTextLabel& label = object.AddComponent<RichTextLabel>([&](RichTextLabel& l) {
    l.SetText(text);
    l.SetFontSize(fontSize);
    l.SetFontStyle(style);
    l.SetCharacterSpacing(characterSpacing);
    l.SetWordSpacing(wordSpacing);
    l.SetLineSpacing(lineSpacing);
    l.SetAlignment(alignment);
    l.SetWordWrap(wrap);
    l.SetMargins(margins);
  });
  label.Regenerate();
  if (!fuzzing::LaidOutFinite(label.textGeometry())) fuzzing::Finding("the layout gave non-finite positions");
  FuzzedDataProvider effectData(settings.data(), settings.size());
  if (effects & 1) {
    object.AddComponent<Dralune::CircularTextWarp>(
        [&](Dralune::CircularTextWarp& c) { c.LoadStoredValues(circle); });
  }
  if (effects & 2) {
    object.AddComponent<InclinationText>([&](InclinationText& t) { SetUpInclination(effectData, t); });
  }
  if (effects & 4) {
    object.AddComponent<TattooEffectUp>([&](TattooEffectUp& t) { SetUpTattoo(effectData, t, label); });
  }
  if (effects & 8) {
    PlainTextLabel& plain = object.AddComponent<PlainTextLabel>([&](PlainTextLabel& p) { p.SetText(text); });
    RemoveNewlines& remover =
        object.AddComponent<RemoveNewlines>([&](RemoveNewlines& r) { r.legacyText = &plain; });
    remover.RemoveThem();
    if (plain.text().find_first_of("\r\n") != std::string::npos) fuzzing::Finding("a line break was left");
    if (plain.text().size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                                       std::count(text.begin(), text.end(), '\r')) !=
        text.size()) {
      fuzzing::Finding("more than the line breaks was removed");
    }
  }

  for (int frame = 0; frame < 2; ++frame) {
    world->engine.RunFrame();
    // Effects may compute anything from such settings; the label must refuse to show what is not finite.
    if (!fuzzing::DrawnFinite(label.textGeometry())) fuzzing::Finding("the label shows non-finite geometry");
    static_cast<void>(world->renderer.Render(screen, 96, 64, RgbaColour{1.0f, 1.0f, 1.0f, 1.0f}));
  }
  world->renderer.glyphs().Trim();
  DestroyObject(object);
  world->engine.RunFrame();
  return 0;
}
