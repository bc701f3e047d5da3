#pragma once

#include <optional>

#include "platform/script_component.h"
#include "shared/rectangle.h"
#include "shared/vector.h"

namespace quillora {

class Camera;

// A component that lays itself out inside its object's rectangle (the rich-text label): the rectangle
// tells it when it is placed with another local extent (a new size, its own or its parent's, or a new
// pivot). A move that keeps the extent is no change.
class RectChangeReceiver {
 public:
  virtual ~RectChangeReceiver() = default;
  virtual void OnRectChanged() = 0;
};

// The UI rectangle of an object. Its size follows its anchors inside the parent's rectangle plus a size
// of its own (relative to the anchors); its pivot is the object's local origin and the point it turns and
// scales about. On a root object (a canvas) the parent rectangle is empty, so anchors play no part and the
// size is the own size. Local coordinates are in the object's space, with the origin at the pivot.
class RectLayout : public ScriptComponent {
 public:
  // The rectangle in local coordinates: minimum corner at -pivot × size.
  Rectangle2D rect() const;

  Vector2D anchorMin() const { return anchorMin_; }
  Vector2D anchorMax() const { return anchorMax_; }
  Vector2D pivot() const { return pivot_; }
  Vector2D anchoredPosition() const { return anchoredPosition_; }
  // The size beyond what the anchors span; equals the size when both anchors coincide.
  Vector2D sizeRelativeToAnchors() const { return sizeRelativeToAnchors_; }

  void SetAnchorMin(Vector2D v);
  void SetAnchorMax(Vector2D v);
  void SetPivot(Vector2D v);
  void SetAnchoredPosition(Vector2D v);
  void SetSizeRelativeToAnchors(Vector2D v);
  // Anchors together at `anchor` and an own size of `size`: a fixed-size rectangle.
  void SetFixedSize(Vector2D anchor, Vector2D size);

  // Converts a screen point, taken as a position in the screen's world space on the plane z = 0, into this
  // rectangle's local coordinates. False, with `local` left unchanged, when the rectangle's plane cannot be
  // reached (its object is scaled to nothing or seen edge-on).
  bool ScreenPointToLocal(Vector2D screenPoint, Vector2D& local) const;
  // The same through the camera of a pointer event: null for a canvas drawn over the screen, which is the
  // conversion above. Rectangles seen through a camera cannot be reached yet: false, `local` unchanged.
  bool ScreenPointToLocal(Vector2D screenPoint, const Camera* eventCamera, Vector2D& local) const;

 protected:
  void OnCreate() override;

 private:
  // Moves the object to where its anchors put it, then its children that have rectangles; the graphics on
  // the objects it moves mark their vertices dirty, since their rectangles may have changed size, and a
  // RectChangeReceiver on the object hears of a rectangle whose extent did change.
  void Place();

  Vector2D anchorMin_{0.5f, 0.5f};
  Vector2D anchorMax_{0.5f, 0.5f};
  Vector2D pivot_{0.5f, 0.5f};
  Vector2D anchoredPosition_{};
  Vector2D sizeRelativeToAnchors_{100.0f, 100.0f};
  // The local rectangle at the last placing; none before the first.
  std::optional<Rectangle2D> placedRect_;
};

}  // namespace quillora
