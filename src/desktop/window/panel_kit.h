#pragma once

#include <functional>
#include <string>

#include "platform/pointer_input.h"
#include "platform/script_component.h"
#include "shared/rectangle.h"

namespace quillora {

class SceneObject;

// Runs its action when the graphic on its object is clicked.
class ClickAction final : public ScriptComponent, public PointerClickReceiver {
 public:
  std::function<void()> action;
  void OnPointerClick(const PointerEventData& /*event*/) override {
    if (action) action();
  }
};

// A new child of `parent` whose rectangle is `rect`, measured from the bottom-left corner of the parent's
// rectangle.
SceneObject& PlaceChild(SceneObject& parent, std::string name, Rectangle2D rect);

// The object's UI rectangle on the screen, in screen pixels; empty when it has none.
Rectangle2D ScreenRectOf(const SceneObject& object);

}  // namespace quillora
