#pragma once

#include <memory>
#include <vector>

#include "engine/ui/keyboard_input.h"
#include "engine/ui/pointer_press_observer.h"
#include "platform/engine_object.h"
#include "platform/image_texture.h"
#include "platform/pointer_input.h"
#include "platform/scene_object.h"

namespace quillora {

class Screen;
class UiGraphic;
class PointerHitFilter;

// Turns the pointer's queued input into notifications on the UI of a screen: hover (enter and exit), click,
// drag steps and the end of a drag. Keeps its buffers between frames, so a warm frame allocates nothing.
class PointerEventSystem {
 public:
  void Dispatch(Screen& screen, PointerInput& pointer);

  // The object whose graphic is under the pointer, as of the last dispatch; null when none is.
  SceneObject* hovered() const { return hoverChain_.empty() ? nullptr : hoverChain_.front().get(); }

  // At most one observer; null removes it. It must outlive the event system or be removed first.
  void SetPressObserver(PointerPressObserver* observer) { pressObserver_ = observer; }

 private:
  void Move(Screen& screen, PointerInput& pointer, Vector2D position);
  void Press(Screen& screen, PointerInput& pointer);
  void Release(Screen& screen, PointerInput& pointer);
  void Scroll(Screen& screen, PointerInput& pointer, Vector2D delta);
  void UpdateHover(Screen& screen, PointerInput& pointer);
  SceneObject* HitTest(Screen& screen, Vector2D point);
  void Visit(SceneObject& object, Vector2D point, SceneObject*& best);
  bool IsHit(SceneObject& object, Vector2D point);
  PointerEventData EventData(const PointerInput& pointer) const;

  std::vector<Ref<SceneObject>> hoverChain_;  // hovered object first, then its parents
  std::vector<Ref<SceneObject>> newChain_;
  Ref<SceneObject> clickTarget_;
  Ref<SceneObject> dragTarget_;
  Ref<SceneObject> downTarget_;
  PointerPressObserver* pressObserver_ = nullptr;
  bool dragging_ = false;
  Vector2D delta_;
  std::vector<PointerHitFilter*> filters_;
  std::vector<ScriptComponent*> scratch_;
};

// The engine's share of the UI toolkit beyond the rebuild queue: the pointer, its event system, the
// keyboard and the white texture plain graphics draw with.
class UiServices {
 public:
  UiServices() { events_.SetPressObserver(&keyboard_); }
  UiServices(const UiServices&) = delete;
  UiServices& operator=(const UiServices&) = delete;

  PointerInput& pointer() { return pointer_; }
  KeyboardInput& keyboard() { return keyboard_; }
  PointerEventSystem& pointerEvents() { return events_; }

  // Made on first use.
  const std::shared_ptr<ImageTexture>& whiteTexture();

  // Start of the frame: delivers the pointer input queued since the last frame.
  void DispatchPointer(Screen& screen) { events_.Dispatch(screen, pointer_); }
  // Then the keyboard input queued since the last frame.
  void DispatchKeyboard() { keyboard_.Dispatch(); }

 private:
  PointerInput pointer_;
  PointerEventSystem events_;
  KeyboardInput keyboard_;
  std::shared_ptr<ImageTexture> white_;
};

}  // namespace quillora
