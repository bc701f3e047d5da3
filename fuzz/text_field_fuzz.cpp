// libFuzzer target for the screens' text field: any sequence of typed text, pastes, keys, taps and frames,
// on a single- or multi-line field with any character limit and text size. After every frame the text must
// be well-formed UTF-8 holding no control character but the line breaks a multi-line field allows, within
// the limit, with the caret on a character boundary, and the text and the caret must be placed at finite
// positions. (Drawing is left to the text effects' target: here it would take most of the time.)
// Build with the fuzz preset. The input's first bytes set the field up; the rest are the user's strokes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/engine.h"
#include "engine/text/utf8.h"
#include "engine/ui/controls/control_parts.h"
#include "engine/ui/controls/text_field.h"
#include "fuzz_support.h"
#include "platform/canvas.h"
#include "platform/scene_object.h"

namespace {

using namespace quillora;

constexpr float kScreenWidth = 270.0f;
constexpr float kScreenHeight = 150.0f;

struct World {
  World() {
    fuzzing::QuietLog();
    canvasObject = &engine.screen().CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>().CoverScreen({kScreenWidth, kScreenHeight});
    // The shipped fonts and their fallbacks, looked up once before the first input.
    SceneObject& warmUp = canvasObject->CreateChild("Warm-up");
    control_parts::Place(warmUp, {10.0f, 10.0f, 250.0f, 120.0f});
    warmUp.AddComponent<TextField>().SetText("Aa \xC3\xA9 \xF0\x9F\x98\x80 \xE0\xA4\x95");
    engine.RunFrame();
    DestroyObject(warmUp);
    engine.RunFrame();
  }
  Engine engine{{std::make_shared<ManualFrameClock>()}};
  SceneObject* canvasObject = nullptr;
  std::vector<char32_t> codePoints;
};

// Made once, before the first input (see the text effects' target).
World* world = nullptr;

void Check(const TextField& field, std::vector<char32_t>& codePoints) {
  const std::string& text = field.text();
  codePoints.clear();
  DecodeUtf8(text, codePoints);
  for (const char32_t c : codePoints) {
    // The field takes no U+FFFD, so one here means bytes that are not UTF-8.
    if (c == kReplacementCharacter) fuzzing::Finding("the text is not well-formed UTF-8");
    if (c == '\n' ? !field.multiLine() : (c < 0x20 || (c >= 0x7F && c <= 0x9F))) {
      fuzzing::Finding("the text holds a control character");
    }
  }
  if (field.characterLimit() != 0 && codePoints.size() > field.characterLimit()) {
    fuzzing::Finding("the text is longer than the limit");
  }
  const std::size_t caret = field.caret();
  if (caret > text.size()) fuzzing::Finding("the caret is past the text");
  if (caret < text.size() && (static_cast<unsigned char>(text[caret]) & 0xC0) == 0x80) {
    fuzzing::Finding("the caret is inside a character");
  }
  if (!fuzzing::DrawnFinite(field.label().textGeometry()))
    fuzzing::Finding("the field draws non-finite text");
  const Vector3D caretAt = field.caretImage().sceneObject().TransformPoint({0.0f, 0.0f, 0.0f});
  if (!std::isfinite(caretAt.x) || !std::isfinite(caretAt.y)) {
    fuzzing::Finding("the caret is not on the screen");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world = new World();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const bool multiLine = data.ConsumeBool();
  const auto limit = data.ConsumeIntegralInRange<std::size_t>(0, 40);
  const float textSize = data.ConsumeBool() ? fuzzing::Setting(data, 1.0f, 200.0f) : 24.0f;

  SceneObject& object = world->canvasObject->CreateChild("Field");
  control_parts::Place(object, {10.0f, 10.0f, 250.0f, 120.0f});
  TextField& field = object.AddComponent<TextField>([&](TextField& f) {
    f.SetMultiLine(multiLine);
    f.SetCharacterLimit(limit);
    f.SetTextSize(textSize);
    f.SetPlaceholder("Type your text");
  });
  world->engine.RunFrame();
  field.Focus();

  Engine& engine = world->engine;
  KeyboardInput& keyboard = engine.keyboard();
  for (int step = 0; step < 64 && data.remaining_bytes() > 0; ++step) {
    switch (data.ConsumeIntegralInRange(0, 6)) {
      case 0:
        keyboard.TypeText(data.ConsumeRandomLengthString(8));
        break;
      case 1:
        keyboard.Paste(data.ConsumeRandomLengthString(128));
        break;
      case 2:
      case 3:
        keyboard.PressKey(static_cast<Key>(data.ConsumeIntegralInRange(0, 8)));
        break;
      case 4: {
        // A tap: on the field it moves the caret, elsewhere it takes the focus away.
        const float x = data.ConsumeFloatingPointInRange(-10.0f, kScreenWidth + 10.0f);
        const float y = data.ConsumeFloatingPointInRange(-10.0f, kScreenHeight + 10.0f);
        engine.pointer().MoveTo({x, y});
        engine.pointer().Press();
        engine.pointer().Release();
        break;
      }
      case 5:
        field.Focus();
        break;
      default:
        engine.RunFrame();
        Check(field, world->codePoints);
        break;
    }
  }
  engine.RunFrame();
  Check(field, world->codePoints);
  DestroyObject(object);
  engine.RunFrame();
  return 0;
}
