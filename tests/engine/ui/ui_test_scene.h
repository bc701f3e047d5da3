#pragma once

#include <memory>
#include <string>

#include "engine/scene/engine.h"
#include "platform/canvas.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"
#include "shared/rectangle.h"

namespace quillora::testing {

// An engine with a canvas over a 1000 x 500 pixel screen, and helpers that place UI elements on it by their
// area in the parent's units (pivot and anchors at the bottom-left corner).
class UiTestScene {
 public:
  UiTestScene() {
    canvasObject = &engine.screen().CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<Canvas>();
    canvas->CoverScreen({1000.0f, 500.0f});
  }

  template <class Graphic, class... Extra>
  SceneObject& AddElement(SceneObject& parent, std::string name, Rectangle2D area) {
    SceneObject& o = parent.CreateChild(std::move(name));
    o.AddComponent<RectLayout>([&](RectLayout& r) {
      r.SetPivot({0.0f, 0.0f});
      r.SetFixedSize({0.0f, 0.0f}, area.size());
      r.SetAnchoredPosition(area.min());
    });
    o.AddComponent<Graphic>();
    (o.AddComponent<Extra>(), ...);
    return o;
  }
  template <class Graphic, class... Extra>
  SceneObject& AddElement(std::string name, Rectangle2D area) {
    return AddElement<Graphic, Extra...>(*canvasObject, std::move(name), area);
  }

  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  Engine engine{{clock}};
  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace quillora::testing
