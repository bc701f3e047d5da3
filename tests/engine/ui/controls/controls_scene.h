#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/media/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/ui/controls/control_parts.h"
#include "platform/canvas.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"
#include "shared/rectangle.h"

namespace quillora::testing {

// An engine with a canvas over a phone-portrait screen of 1080 x 1920 pixels, and the user's hands: taps,
// drags and typing, each followed by the frame that applies it.
class ControlsScene {
 public:
  static constexpr int kWidth = 1080;
  static constexpr int kHeight = 1920;
  static constexpr RgbaColour kBackground{0.96f, 0.97f, 0.98f, 1.0f};

  ControlsScene() {
    canvasObject = &engine.screen().CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<Canvas>();
    canvas->CoverScreen({static_cast<float>(kWidth), static_cast<float>(kHeight)});
  }

  // A child of the canvas (or of `parent`) at `area` of its parent, from the bottom-left corner.
  SceneObject& Area(std::string name, Rectangle2D area, SceneObject* parent = nullptr) {
    SceneObject& o = (parent != nullptr ? *parent : *canvasObject).CreateChild(std::move(name));
    control_parts::Place(o, area);
    return o;
  }

  PointerInput& pointer() { return engine.pointer(); }
  KeyboardInput& keyboard() { return engine.keyboard(); }

  void Tap(Vector2D at) {
    pointer().MoveTo(at);
    pointer().Press();
    pointer().Release();
    engine.RunFrame();
  }
  // Press at `from`, move to `to` in `steps` frames, release there.
  void Drag(Vector2D from, Vector2D to, int steps = 4) {
    pointer().MoveTo(from);
    pointer().Press();
    engine.RunFrame();
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      pointer().MoveTo(from + (to - from) * t);
      engine.RunFrame();
    }
    pointer().Release();
    engine.RunFrame();
  }

  // The screen as the software renderer draws it.
  std::shared_ptr<ImageTexture> Render() {
    auto shot = renderer.Capture(engine, kWidth, kHeight, kBackground);
    EXPECT_TRUE(shot) << shot.error().message;
    return shot ? shot.value() : nullptr;
  }
  RgbaColour32 PixelAt(const ImageTexture& shot, float x, float y) {
    return shot.GetPixels32().value()[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
  }
  // Equal but for rounding.
  static bool Near(RgbaColour32 a, RgbaColour32 b, int tolerance = 1) {
    const auto close = [&](std::uint8_t x, std::uint8_t y) { return std::abs(int{x} - int{y}) <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
  }
  // Keeps the picture for a person to look at, in the test's temporary folder.
  void SavePicture(const ImageTexture& shot, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "quillora-controls";
    std::filesystem::create_directories(folder);
    const auto png = EncodePng(shot);
    ASSERT_TRUE(png) << png.error().message;
    std::FILE* f = std::fopen((folder / (name + ".png")).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(png.value().data(), 1, png.value().size(), f);
    std::fclose(f);
  }

  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  Engine engine{{clock}};
  Renderer renderer;
  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace quillora::testing
