// Drawing a studio-like screen at 1080 x 1920 (a picture, panels, a title arched, a text around a
// circle, a magnified line and a row of button captions), plain and with every label styled by a font
// material with an outline, a drop shadow and a glow. Glyph fields are rendered once and kept, so a
// warm draw is the rasteriser's work; the styled screen should cost a small multiple of the plain one.
// The cold cost of rendering glyph fields is measured too.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/text/font.h"
#include "engine/text/font_library.h"
#include "platform/font_material.h"
#include "platform/image_texture.h"
#include "platform/material.h"
#include "platform/rect_layout.h"
#include "platform/rich_text_label.h"
#include "platform/scene_object.h"
#include "platform/texture_view.h"
#include "platform/ui_graphic.h"
#include "text_effects/circular_text_warp.h"
#include "text_effects/inclination_text.h"
#include "text_effects/tattoo_effect_up.h"

namespace quillora {
namespace {

namespace fm = font_material;

// Positions and sizes below are written for this canvas: x = 540 is its middle, and the top bar,
// starting at y = 1780 and 140 high, ends exactly at 1920.
constexpr std::int32_t kWidth = 1080;
constexpr std::int32_t kHeight = 1920;

// Builds the whole scene in its constructor, ready to be drawn. The labels are kept as bare
// pointers to components created on this engine's screen, so they are of use only while the engine
// member lives.
struct Studio {
  // Nothing here advances this clock, so the frames run during set-up add no time of their own.
  Engine engine{{std::make_shared<ManualFrameClock>()}};
  std::shared_ptr<ImageTexture> picture = std::make_shared<ImageTexture>(256, 256, "Photo");
  std::shared_ptr<Material> style = std::make_shared<Material>("Studio font material");
  std::vector<RichTextLabel*> labels;

  // Every label made here also joins `labels`, which is how the styling pass finds it; one created
  // by another route would stay plain. The returned reference lets the caller attach an effect to
  // the label.
  RichTextLabel& Label(const char* name, const char* text, float size, Vector2D at, Vector2D box) {
    SceneObject& object = engine.screen().CreateObject(name);
    object.transform().localPosition = {at.x, at.y, 0.0f};
    object.AddComponent<RectLayout>([&](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, box); });
    RichTextLabel& label = object.AddComponent<RichTextLabel>([&](RichTextLabel& l) {
      l.SetText(text);
      l.SetFontSize(size);
      l.SetAlignment(TextAlignment::Centre);
    });
    labels.push_back(&label);
    return label;
  }

  void Panel(const char* name, Rectangle2D area, RgbaColour colour) {
    SceneObject& object = engine.screen().CreateObject(name);
    // The area is given by its corner but the object is placed by its centre: the top bar's {0,
    // 1780, 1080, 140} becomes (540, 1850).
    object.transform().localPosition = {area.x + area.width * 0.5f, area.y + area.height * 0.5f, 0.0f};
    object.AddComponent<RectLayout>([&](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, area.size()); });
    object.AddComponent<UiGraphic>([&](UiGraphic& g) { g.SetColour(colour); });
  }

  Studio(bool styled, bool pictures) {
    if (pictures) AddPictures();
    AddLabels();
    // Has to come after AddLabels, because it walks the list that fills there; earlier it would
    // find no labels and change nothing.
    if (styled) Style();
    engine.RunFrames(3);
  }

  void AddPictures() {
    for (std::int32_t y = 0; y < 256; ++y) {
      for (std::int32_t x = 0; x < 256; ++x) {
        // Both coordinates stop at 255, so each fits its colour byte exactly; a larger picture
        // would wrap around. Pixel (10, 200) becomes {10, 200, 160, 255}.
        picture->SetPixel32(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 160, 255});
      }
    }
    picture->Apply();
    SceneObject& photo = engine.screen().CreateObject("Photo");
    photo.transform().localPosition = {540.0f, 1100.0f, 0.0f};
    photo.AddComponent<RectLayout>([](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {1000.0f, 1000.0f}); });
    photo.AddComponent<TextureView>([&](TextureView& v) { v.SetTexture(picture); });
    Panel("Top bar", {0.0f, 1780.0f, 1080.0f, 140.0f}, {0.1f, 0.1f, 0.15f, 0.9f});
    Panel("Tool bar", {0.0f, 0.0f, 1080.0f, 300.0f}, {0.95f, 0.95f, 0.97f, 0.95f});
  }

  void AddLabels() {
    RichTextLabel& title = Label("Title", "QUILLORA", 120.0f, {540.0f, 1500.0f}, {1000.0f, 200.0f});
    // This effect sits on an object of its own and reaches the title through `textComponent`,
    // unlike the two effects below, which are added to their label's own object.
    engine.screen().CreateObject("Arch").AddComponent<TattooEffectUp>([&](TattooEffectUp& t) {
      t.textComponent = &title;
      t.Curve = 2.0f;
      t.Curve2 = 1.5f;
    });
    RichTextLabel& circled =
        Label("Circled", "DECORATIVE TEXT AROUND ", 64.0f, {540.0f, 1000.0f}, {2000.0f, 70.0f});
    // The label's box is 2000 wide, nearly twice the canvas, which gives the 23 characters room on
    // one line; the warp is given a radius of 300.
    circled.sceneObject().AddComponent<Dralune::CircularTextWarp>([](Dralune::CircularTextWarp& c) {
      c.LoadStoredValues({false, 0.0f, 300.0f});
    });
    RichTextLabel& magnified =
        Label("Magnified", "Magnified and waved", 90.0f, {540.0f, 520.0f}, {1000.0f, 300.0f});
    magnified.sceneObject().AddComponent<InclinationText>([](InclinationText& t) {
      t.magnificationAmount = 1.4f;
      t.magnificationRadius = 300.0f;
      t.curveIntensity = 60.0f;
    });
    const char* buttons[] = {"Font", "Colour", "Effect", "Save", "Share"};
    // Five columns of 1080 / 5 = 216, each caption centred in its own: x = 108, 324, 540, 756 and
    // 972. The bound has to match the number of captions.
    for (int i = 0; i < 5; ++i) {
      Label(buttons[i], buttons[i], 40.0f, {108.0f + 216.0f * static_cast<float>(i), 150.0f},
            {216.0f, 80.0f});
    }
    Label("Caption", "Tap a letter to style it", 48.0f, {540.0f, 1850.0f}, {1000.0f, 80.0f});
  }

  void Style() {
    {
      style->EnableKeyword(fm::kOutlineKeyword);
      style->SetColour(fm::kOutlineColour, {0.1f, 0.1f, 0.2f, 1.0f});
      style->SetFloat(fm::kOutlineWidth, 0.06f);
      style->EnableKeyword(fm::kShadowKeyword);
      style->SetVector(fm::kShadowOffset, {0.05f, -0.05f, 0.0f, 0.0f});
      style->SetFloat(fm::kShadowSoftness, 0.06f);
      style->EnableKeyword(fm::kGlowKeyword);
      style->SetColour(fm::kGlowColour, {1.0f, 0.8f, 0.3f, 0.8f});
      style->SetFloat(fm::kGlowSize, 0.15f);
      // One material is shared by all the labels, so a later change to it concerns every one of
      // them, not a single label.
      for (RichTextLabel* label : labels) label->SetFontMaterial(style);
    }
  }
};

// Arguments: styled (0 or 1), and with the picture and panels (1) or the labels alone (0).
void BM_StudioScreen(benchmark::State& state) {
  const bool styled = state.range(0) != 0;
  Studio studio(styled, state.range(1) != 0);
  Renderer renderer;
  renderer.Render(studio.engine.screen(), kWidth, kHeight, RgbaColour::White());  // glyph fields made once
  for (auto _ : state) {
    // No engine frame runs between draws, so the same screen is drawn each time and scripts and
    // layout stay out of the measurement.
    renderer.Render(studio.engine.screen(), kWidth, kHeight, RgbaColour::White());
    benchmark::DoNotOptimize(renderer.canvas().pixels().data());
  }
  state.SetLabel(styled ? "outline, shadow and glow" : "plain glyphs");
}
// Rows one and two differ only in styling, as do three and four; rows one and three differ only in
// the picture and panels.
BENCHMARK(BM_StudioScreen)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

// Rendering one glyph's field from nothing, at each field size, for the face alone and for a far reach.
void BM_GlyphFieldCold(benchmark::State& state) {
  FontLibrary fonts;
  const FontLoadResult sans = fonts.LoadShipped("DejaVu Sans");
  if (!sans) {
    state.SkipWithError("no shipped font");
    return;
  }
  // The face is reached through the loaded result, which therefore stays in scope for the whole
  // loop.
  FontFace& face = sans.font->regularFace();
  const std::uint32_t glyph = face.GlyphIndex(U'R');
  const auto em = static_cast<float>(state.range(0));
  // Benchmark arguments are whole numbers, so the reach is passed in hundredths: 20 becomes 0.2,
  // and 0 asks for the face alone.
  const float reach = static_cast<float>(state.range(1)) / 100.0f;
  for (auto _ : state) {
    // A new cache in every iteration keeps the lookup cold; declared outside the loop, it could
    // answer from what it had kept. Its construction and destruction are therefore part of the
    // time.
    GlyphCache cache;
    benchmark::DoNotOptimize(cache.Find(*sans.font, face, glyph, em, false, reach));
  }
  state.SetLabel("em pixels, reach in hundredths of an em");
}
// The first two rows change only the em size, the second and third only the reach. The last is the
// largest in both: 0.4 of 200 pixels is a reach of 80.
BENCHMARK(BM_GlyphFieldCold)
    ->Args({24, 0})
    ->Args({64, 0})
    ->Args({64, 20})
    ->Args({200, 40})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillora
