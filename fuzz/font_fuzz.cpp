// libFuzzer target for font files a user picks: any bytes must load as a font or give an error naming the
// file, never a crash or a leak; a font that loads must lay a text out with finite positions, and the
// software renderer must draw that text through its glyph cache (outlines, synthetic bold, huge and tiny
// ems), never reading or writing outside its canvas.
// Build with the fuzz preset; the last input byte picks the style and size, the rest is the font file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/text/font_library.h"
#include "fuzz_support.h"
#include "platform/rect_layout.h"
#include "platform/rich_text_label.h"
#include "platform/scene_object.h"

namespace {

using namespace quillora;

struct Drawing {
  Drawing() {
    fuzzing::QuietLog();
    SceneObject& object = engine.screen().CreateObject("Typed text");
    object.AddComponent<RectLayout>([](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {240.0f, 120.0f}); });
    label = &object.AddComponent<RichTextLabel>();
    label->SetText("Quillora AVfi \xC3\xA9\n\xE2\x80\x94! \xEF\xAC\x81 \xF0\x9F\x98\x80 0123");
    // With the shipped font, so that every fallback family is looked up once before the first input.
    label->Regenerate();
    static_cast<void>(renderer.Render(engine.screen(), 160, 96, RgbaColour{1.0f, 1.0f, 1.0f, 1.0f}));
  }
  Engine engine{{std::make_shared<ManualFrameClock>()}};
  RichTextLabel* label = nullptr;
  Renderer renderer;
  fuzzing::InputFile file{"quillora-font-fuzz", ".ttf"};
};

// Made once, before the first input, so that what the fonts and libraries keep for the process's life
// is not taken for a leak of one input.
Drawing* drawing = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  drawing = new Drawing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t choice = 0;
  if (size > 0) choice = data[--size];
  const std::filesystem::path& path = drawing->file.Write(data, size);
  FontLoadResult result = drawing->engine.fonts().LoadFile(path);
  if (!result) {
    if (!result.error || result.error->message.find(path.string()) == std::string::npos) {
      fuzzing::Finding("a refused font file without an error naming it");
    }
    return 0;
  }
  // Sizes from a hair line to an em far past the glyph cache's largest box, in every style.
  static constexpr float kSizes[] = {0.5f, 9.0f, 36.0f, 300.0f, 5000.0f};
  RichTextLabel& label = *drawing->label;
  label.SetFont(result.font);
  label.SetFontStyle(static_cast<FontStyle>(choice & 3));
  label.SetFontSize(kSizes[(choice >> 2) % std::size(kSizes)]);
  label.Regenerate();
  if (!fuzzing::LaidOutFinite(label.textGeometry()))
    fuzzing::Finding("a loaded font laid out non-finite positions");
  if (!drawing->renderer.Render(drawing->engine.screen(), 160, 96, RgbaColour{1.0f, 1.0f, 1.0f, 1.0f})) {
    fuzzing::Finding("the renderer refused an ordinary canvas");
  }
  drawing->renderer.glyphs().Trim();
  return 0;
}
