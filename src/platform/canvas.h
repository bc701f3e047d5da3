#pragma once

#include "platform/script_component.h"
#include "shared/vector.h"

namespace quillora {

class Camera;
class SceneObject;

// The root of a UI tree: graphics below it are drawn on it and find it by walking up their parents.
//
// A canvas is drawn over the screen, so its world space is the screen's pixels (origin at the bottom-left
// corner, y up), the space of the pointer's position. It scales its object by its scale factor: one unit
// of the canvas is `scaleFactor` pixels. It has no camera: the camera of its pointer events is null.
class Canvas : public UiBehaviour {
 public:
  // Pixels per canvas unit; 1 by default. A value that is not a positive number is refused with an error
  // line and changes nothing.
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float factor);

  // How many pixels of a sprite make one canvas unit at a sprite's own density; 100 by default. Refused
  // like the scale factor when not a positive number.
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float pixelsPerUnit);

  // When set, graphics snap their rectangles to whole pixels (UiGraphic::pixelAdjustedRect).
  bool pixelPerfect() const { return pixelPerfect_; }
  void SetPixelPerfect(bool pixelPerfect);

  // The camera pointer events on this canvas are seen through: none for a canvas over the screen.
  const Camera* eventCamera() const { return nullptr; }

  // Places the canvas over a screen of `screenPixels`: its object at the origin with its pivot at the
  // bottom-left corner and its size the screen's in canvas units. Adds a RectLayout when there is none.
  // Does nothing before the canvas is on an object.
  void CoverScreen(Vector2D screenPixels);

  // The canvas `object` is drawn on: the nearest switched-on canvas on it or one of its parents, or null.
  static Canvas* Of(const SceneObject& object);

 protected:
  void OnCreate() override;

 private:
  void ApplyScale();
  // Every graphic below the canvas draws anew after a change that moves pixels.
  void MarkGraphicsDirty();

  float scaleFactor_ = 1.0f;
  float referencePixelsPerUnit_ = 100.0f;
  bool pixelPerfect_ = false;
};

}  // namespace quillora
