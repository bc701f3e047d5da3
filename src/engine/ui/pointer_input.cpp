/*
 * Applies the queued pointer steps in order and turns them into notifications for scene objects.
 * Each step that has an effect first brings the hover chain up to date through a hit test over the
 * whole screen, then looks from the hovered object upwards for a switched-on receiver. A press
 * fixes the click, drag and down targets, and later moves and the release work on those rather
 * than on what is then under the pointer. Position and button state live in the PointerInput;
 * hover, targets and the drag flag live in the system and carry over between frames.
 */
#include "platform/pointer_input.h"

#include <cmath>

#include "engine/scene/screen.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_services.h"
#include "platform/canvas.h"
#include "platform/rect_layout.h"
#include "platform/ui_graphic.h"

namespace quillora {
namespace {

bool IsOn(const ScriptComponent& c) {
  return c.alive() && c.IsActiveAndEnabled();
}

// An exact comparison: any movement counts here, and the drag threshold is tested separately in
// Move.
bool Moved(Vector2D delta) {
  return delta.x != 0.0f || delta.y != 0.0f;
}

// Whether `chain` holds the live object `o`. Compared through get(), so that a destroyed object whose memory
// was reused never matches.
bool ChainHolds(const std::vector<Ref<SceneObject>>& chain, const SceneObject* o) {
  for (const Ref<SceneObject>& r : chain) {
    if (r.get() == o) return true;
  }
  return false;
}

// Two empty chains are the same, but a destroyed object in `a` makes the chains differ, even if
// `b` has lost the same entry. UpdateHover then replaces the stale chain instead of returning
// early.
bool SameChain(const std::vector<Ref<SceneObject>>& a, const std::vector<Ref<SceneObject>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].get() == nullptr || a[i].get() != b[i].get()) return false;
  }
  return true;
}

}  // namespace

// Every switched-on receiver of kind R on `object`, called in component order. The state is tested again
// before each call, since an earlier receiver may have switched a later one off.
template <class R, class Call>
static void Deliver(SceneObject& object, std::vector<ScriptComponent*>& scratch, Call call) {
  object.FindComponents<ScriptComponent>(scratch);
  for (ScriptComponent* c : scratch) {
    if (auto* receiver = dynamic_cast<R*>(c); receiver != nullptr && IsOn(*c)) call(*receiver);
  }
}

// The object, from `object` upwards, that has a switched-on receiver of kind R; null when none has.
template <class R>
static SceneObject* Nearest(SceneObject* object, std::vector<ScriptComponent*>& scratch) {
  for (SceneObject* o = object; o != nullptr; o = o->parent()) {
    o->FindComponents<ScriptComponent>(scratch);
    for (ScriptComponent* c : scratch) {
      if (dynamic_cast<R*>(c) != nullptr && IsOn(*c)) return o;
    }
  }
  return nullptr;
}

void PointerEventSystem::Dispatch(Screen& screen, PointerInput& pointer) {
  // Steps queued by the notifications below wait for the next frame.
  pointer.applying_.clear();
  // The list being walked must not be the one that receivers can add to. Swapping also hands the
  // emptied list back as the new queue.
  pointer.applying_.swap(pointer.queued_);
  for (const PointerInput::QueuedStep& s : pointer.applying_) {
    switch (s.step) {
      case PointerInput::Step::Move:
        Move(screen, pointer, s.position);
        break;
      case PointerInput::Step::Press:
        Press(screen, pointer);
        break;
      case PointerInput::Step::Release:
        Release(screen, pointer);
        break;
      case PointerInput::Step::Scroll:
        Scroll(screen, pointer, s.position);
        break;
    }
  }
  pointer.applying_.clear();
  // The screen may have changed under a pointer that stayed where it was.
  delta_ = {};
  UpdateHover(screen, pointer);
}

// Reads the current state, so callers must set delta_, pressed_ and dragging_ to what receivers
// should see before calling this. Scroll fills in its own delta afterwards.
PointerEventData PointerEventSystem::EventData(const PointerInput& pointer) const {
  return {pointer.position_, delta_, pointer.pressPosition_, pointer.pressed_, dragging_, {}};
}

void PointerEventSystem::Move(Screen& screen, PointerInput& pointer, Vector2D position) {
  // The first move of a pointer that was not present has no earlier position to measure from, so
  // its delta is zero and it cannot start a drag.
  delta_ = pointer.present_ ? position - pointer.position_ : Vector2D{};
  pointer.position_ = position;
  pointer.present_ = true;
  UpdateHover(screen, pointer);
  if (pointer.pressed_ && Moved(delta_)) {
    // The target comes from the press, so a drag goes on reaching its object after the pointer has
    // left it. It is null if that object has been destroyed since.
    if (SceneObject* target = dragTarget_.get()) {
      if (!dragging_) {
        const Vector2D d = position - pointer.pressPosition_;
        // Distance is measured from the press point, not from the previous step, so slow movement
        // adds up. With a threshold of 10, a press at (100, 100) and a move to (106, 108) gives
        // sqrt(36 + 64) = 10, which starts the drag. Once set, the flag holds until the release,
        // even if the pointer comes back.
        dragging_ = std::sqrt(d.x * d.x + d.y * d.y) >= pointer.dragThreshold_;
      }
      if (dragging_) {
        const PointerEventData event = EventData(pointer);
        Deliver<PointerDragReceiver>(*target, scratch_,
                                     [&](PointerDragReceiver& r) { r.OnPointerDrag(event); });
      }
    }
  }
  delta_ = {};
}

void PointerEventSystem::Press(Screen& screen, PointerInput& pointer) {
  // A second press without a release between is ignored, so the targets of the first one stay in
  // force.
  if (pointer.pressed_) return;
  delta_ = {};
  pointer.present_ = true;
  // Runs before pressed_ is set, so exits and enters caused here still report an unpressed
  // pointer.
  UpdateHover(screen, pointer);
  pointer.pressed_ = true;
  pointer.pressPosition_ = pointer.position_;
  dragging_ = false;
  // The three lookups are independent and may give different objects: a press on a row can click
  // the row yet drag the list around it. They are made before anyone is notified, because a
  // notification may change the scene.
  clickTarget_ = Nearest<PointerClickReceiver>(hovered(), scratch_);
  dragTarget_ = Nearest<PointerDragReceiver>(hovered(), scratch_);
  downTarget_ = Nearest<PointerDownReceiver>(hovered(), scratch_);
  if (pressObserver_ != nullptr) pressObserver_->OnAnyPointerPress(hovered());
  // Read again after the observer has run; a target it destroyed gives null and is skipped.
  if (SceneObject* target = downTarget_.get()) {
    const PointerEventData event = EventData(pointer);
    Deliver<PointerDownReceiver>(*target, scratch_, [&](PointerDownReceiver& r) { r.OnPointerDown(event); });
  }
}

void PointerEventSystem::Release(Screen& screen, PointerInput& pointer) {
  if (!pointer.pressed_) return;
  delta_ = {};
  // Still counted as pressed here, so hover notifications come out as part of the press; the hover
  // must be current for the click test below.
  UpdateHover(screen, pointer);
  pointer.pressed_ = false;
  // Taken before dragging_ is cleared, so the up, click and drag-end receivers all learn whether
  // the press became a drag.
  const PointerEventData event = EventData(pointer);
  // The up notification goes to the object that took the press, wherever the pointer is now, and
  // before any click or drag end.
  if (SceneObject* target = downTarget_.get()) {
    downTarget_.reset();
    Deliver<PointerUpReceiver>(*target, scratch_, [&](PointerUpReceiver& r) { r.OnPointerUp(event); });
  }
  // A click needs the same receiving object at press and release, not the same hit object:
  // pressing a button's label and releasing over its icon still clicks the button. A drag does not
  // cancel it.
  if (SceneObject* pressedOn = clickTarget_.get();
      pressedOn != nullptr && Nearest<PointerClickReceiver>(hovered(), scratch_) == pressedOn) {
    Deliver<PointerClickReceiver>(*pressedOn, scratch_,
                                  [&](PointerClickReceiver& r) { r.OnPointerClick(event); });
  }
  // A press that stayed under the threshold had no drag notifications, so it gets no end either.
  if (SceneObject* target = dragTarget_.get(); target != nullptr && dragging_) {
    Deliver<PointerDragEndReceiver>(*target, scratch_,
                                    [&](PointerDragEndReceiver& r) { r.OnPointerDragEnd(event); });
  }
  dragging_ = false;
  clickTarget_.reset();
  dragTarget_.reset();
}

void PointerEventSystem::Scroll(Screen& screen, PointerInput& pointer, Vector2D delta) {
  if (!pointer.present_) return;  // nothing is under a pointer that never came
  delta_ = {};
  UpdateHover(screen, pointer);
  // The nearest receiver may be an ancestor, so scrolling over a row reaches the list that holds
  // it.
  if (SceneObject* target = Nearest<PointerScrollReceiver>(hovered(), scratch_)) {
    PointerEventData event = EventData(pointer);
    event.scrollDelta = delta;
    Deliver<PointerScrollReceiver>(*target, scratch_,
                                   [&](PointerScrollReceiver& r) { r.OnPointerScroll(event); });
  }
}

void PointerEventSystem::UpdateHover(Screen& screen, PointerInput& pointer) {
  SceneObject* hit = pointer.present_ ? HitTest(screen, pointer.position_) : nullptr;
  newChain_.clear();
  // The chain runs from the hit object up to its root, so ancestors count as hovered too.
  for (SceneObject* o = hit; o != nullptr; o = o->parent()) newChain_.emplace_back(o);
  if (SameChain(hoverChain_, newChain_)) return;

  hoverChain_.swap(newChain_);  // notifications see the new hover
  const PointerEventData event = EventData(pointer);
  // Objects in both chains hear nothing. Going from label, button, root to icon, button, root
  // sends an exit to the label and an enter to the icon. All exits precede the enters, and both
  // run from the innermost object outwards.
  for (const Ref<SceneObject>& r : newChain_) {  // the previous hover
    SceneObject* o = r.get();
    if (o != nullptr && !ChainHolds(hoverChain_, o)) {
      Deliver<PointerExitReceiver>(*o, scratch_, [&](PointerExitReceiver& x) { x.OnPointerExit(event); });
    }
  }
  for (const Ref<SceneObject>& r : hoverChain_) {
    SceneObject* o = r.get();
    if (o != nullptr && !ChainHolds(newChain_, o)) {
      Deliver<PointerEnterReceiver>(*o, scratch_, [&](PointerEnterReceiver& x) { x.OnPointerEnter(event); });
    }
  }
}

SceneObject* PointerEventSystem::HitTest(Screen& screen, Vector2D point) {
  SceneObject* best = nullptr;
  // There is no early stop: a later hit replaces an earlier one, so the last root that is hit
  // wins.
  for (std::size_t i = 0; i < screen.rootCount(); ++i) Visit(screen.root(i), point, best);
  return best;
}

// Tree order is draw order: what is visited last is drawn on top.
void PointerEventSystem::Visit(SceneObject& object, Vector2D point, SceneObject*& best) {
  if (!object.alive() || !object.activeSelf()) return;
  // Tested before the mask, which limits only the children. A child hit further down overwrites
  // this one, as it is drawn above its parent.
  if (IsHit(object, point)) best = &object;
  if (const RectMask* mask = RectMask::On(object)) {
    // What a mask cuts away cannot be tapped either.
    const Rectangle2D r = mask->screenRect();
    if (!(point.x >= r.x && point.x <= r.xMax() && point.y >= r.y && point.y <= r.yMax())) return;
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) Visit(object.child(i), point, best);
}

bool PointerEventSystem::IsHit(SceneObject& object, Vector2D point) {
  const UiGraphic* graphic = object.FindLiveComponent<UiGraphic>();
  if (graphic == nullptr || !graphic->receivesPointer() || !IsOn(*graphic)) return false;
  const RectLayout* layout = graphic->rectLayout();
  if (layout == nullptr) return false;
  const Canvas* canvas = graphic->canvas();
  const Camera* camera = canvas != nullptr ? canvas->eventCamera() : nullptr;
  Vector2D local;
  if (!layout->ScreenPointToLocal(point, camera, local)) return false;
  // Edges included, so that a point on the top or right edge reaches the element.
  const Rectangle2D r = layout->rect();
  // Written as a negated "inside" test, so a NaN coordinate counts as a miss.
  if (!(local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax())) return false;

  // Filters come last and can only refuse: one refusal is enough to let the pointer through to
  // what lies beneath. They are given the screen point, not the local one.
  object.FindComponents<PointerHitFilter>(filters_);
  for (const PointerHitFilter* f : filters_) {
    const auto* c = dynamic_cast<const ScriptComponent*>(f);
    if (c != nullptr && !c->enabled()) continue;  // a filter that is switched off filters nothing
    if (!f->AcceptsPointerAt(point, camera)) return false;
  }
  return true;
}

}  // namespace quillora
