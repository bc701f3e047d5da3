#pragma once

namespace quillora {

class SceneObject;

// Told of every press before its notifications go out, with the object under the pointer (null over
// nothing); the keyboard uses it to take the focus away from a field when the user taps elsewhere.
class PointerPressObserver {
 public:
  virtual ~PointerPressObserver() = default;
  virtual void OnAnyPointerPress(SceneObject* hit) = 0;
};

}  // namespace quillora
