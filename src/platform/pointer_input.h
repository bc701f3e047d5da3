#pragma once

#include <vector>

#include "shared/vector.h"

namespace quillora {

// What a pointer notification carries. Positions are in screen pixels (origin at the bottom-left corner,
// y up).
struct PointerEventData {
  Vector2D position;
  // Movement since the previous position of the pointer; zero for a notification not caused by a move.
  Vector2D delta;
  // Where the current press began (or the last one, when the pointer is up).
  Vector2D pressPosition;
  bool pressed = false;
  // A drag has begun: the pointer moved while pressed, by at least the drag threshold.
  bool dragging = false;
  // What a wheel or a two-finger scroll turned, in pixels; y is positive for a wheel turned away from the
  // user, which brings what is above into view. Zero for every other notification.
  Vector2D scrollDelta;
};

// Components receive pointer notifications by implementing these. A notification reaches only receivers
// that are switched on and whose object is active in the screen.
//
// Enter and exit follow the hover through the tree: when the pointer comes over a graphic, every object
// from the graphic's object up to, but not including, the first one that was already hovered gets an
// enter, and the objects that are no longer hovered get an exit (the innermost first, in both cases).
// Down, click, drag, end-of-drag and scroll go to the nearest object, from the graphic's object upwards,
// that has a switched-on receiver of that kind, and there to every such receiver.
class PointerEnterReceiver {
 public:
  virtual ~PointerEnterReceiver() = default;
  virtual void OnPointerEnter(const PointerEventData& event) = 0;
};

class PointerExitReceiver {
 public:
  virtual ~PointerExitReceiver() = default;
  virtual void OnPointerExit(const PointerEventData& event) = 0;
};

// A press and a release over the same click receiver, whether or not the pointer moved or left in between.
// Released anywhere else, there is no click. The click comes before the end of a drag.
class PointerClickReceiver {
 public:
  virtual ~PointerClickReceiver() = default;
  virtual void OnPointerClick(const PointerEventData& event) = 0;
};

// The receiver is chosen when the press begins; it gets one step for every move while the pointer stays
// pressed, also after the pointer has left its graphic.
class PointerDragReceiver {
 public:
  virtual ~PointerDragReceiver() = default;
  virtual void OnPointerDrag(const PointerEventData& event) = 0;
};

// On release after at least one drag step, on the object that received the steps.
class PointerDragEndReceiver {
 public:
  virtual ~PointerDragEndReceiver() = default;
  virtual void OnPointerDragEnd(const PointerEventData& event) = 0;
};

// The press itself, before any click: to the nearest object with a switched-on receiver of this kind.
class PointerDownReceiver {
 public:
  virtual ~PointerDownReceiver() = default;
  virtual void OnPointerDown(const PointerEventData& event) = 0;
};

// The release of a press that went to a down receiver, on that same object wherever the pointer is then,
// before the click.
class PointerUpReceiver {
 public:
  virtual ~PointerUpReceiver() = default;
  virtual void OnPointerUp(const PointerEventData& event) = 0;
};

// A wheel turn over the nearest object with a switched-on receiver of this kind.
class PointerScrollReceiver {
 public:
  virtual ~PointerScrollReceiver() = default;
  virtual void OnPointerScroll(const PointerEventData& event) = 0;
};

// The pointer of one engine: a mouse or one finger.
//
// Input (from the window, or scripted by a test) is queued and takes effect at the start of the next frame,
// before the start hooks: each queued step is applied in order and the notifications it causes are
// delivered at once. During a notification, position() is the position that notification is about.
class PointerInput {
 public:
  // The current position in screen pixels: origin at the bottom-left corner, y up, the world space of a
  // canvas drawn over the screen.
  Vector2D position() const { return position_; }
  bool pressed() const { return pressed_; }
  // False until the pointer first moves or presses: before that nothing is under it.
  bool present() const { return present_; }

  void MoveTo(Vector2D position) { queued_.push_back({Step::Move, position}); }
  void MoveTo(float x, float y) { MoveTo(Vector2D{x, y}); }
  // Press and release where the pointer is.
  void Press() { queued_.push_back({Step::Press, {}}); }
  void Release() { queued_.push_back({Step::Release, {}}); }
  // A wheel turn where the pointer is, in pixels (see PointerEventData::scrollDelta).
  void Scroll(Vector2D delta) { queued_.push_back({Step::Scroll, delta}); }
  void Scroll(float dx, float dy) { Scroll(Vector2D{dx, dy}); }

  // How far, in pixels, a pressed pointer must move from where the press began before drag steps start; 0
  // (the default) starts them with the first move. Negative or non-numbers count as 0.
  float dragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels > 0.0f ? pixels : 0.0f; }

 private:
  friend class PointerEventSystem;

  enum class Step { Move, Press, Release, Scroll };
  struct QueuedStep {
    Step step;
    Vector2D position;  // the scroll's delta for a Scroll
  };

  std::vector<QueuedStep> queued_;
  std::vector<QueuedStep> applying_;
  Vector2D position_;
  Vector2D pressPosition_;
  bool pressed_ = false;
  bool present_ = false;
  float dragThreshold_ = 0.0f;
};

}  // namespace quillora
