#pragma once

#include <functional>
#include <string>

#include "engine/ui/screen_rect.h"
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

}  // namespace quillora
