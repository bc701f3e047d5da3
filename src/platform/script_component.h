#pragma once

#include "platform/engine_object.h"

namespace quillora {

class EngineContext;
class SceneObject;
class Screen;

// Base of every component. It sits on a SceneObject, and the engine calls its hooks one at a time on the
// main thread: OnCreate when the component comes to life on an active object, OnEnable whenever it becomes
// enabled while its object is active in the screen, OnStart before its first frame, OnFrame once per frame
// while enabled, OnDisable when it stops being enabled (including just before it is destroyed), and
// OnDestroy when it is destroyed.
class ScriptComponent : public EngineObject {
 public:
  ScriptComponent() = default;
  ~ScriptComponent() override = default;

  SceneObject& sceneObject() const { return *object_; }
  // False only while a component is being configured, before it is added to an object.
  bool attached() const { return object_ != nullptr; }
  EngineContext& engine() const;

  // The component's own switch. Switching it while its object is active runs OnEnable or OnDisable.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // True while the component is enabled on an object that is active in the screen and its enable hook
  // has run.
  bool IsActiveAndEnabled() const { return enableHookRan_; }

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Screen;
  friend class SceneObject;
  friend void DestroyComponent(ScriptComponent& component);

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool enableHookRan_ = false;
  bool started_ = false;
  bool destroying_ = false;
};

// The UI toolkit's kind of component: base of its graphics and of the vertex modifiers. Its active test
// is true when the component is enabled and its object is active in the screen. Besides the usual hooks
// it has OnAfterAnimation, which the engine calls after the animation system has written animated values
// into the component.
class UiBehaviour : public ScriptComponent {
 public:
  virtual bool IsActive() const;

  // Called by the animation system after it applied animated values to this component.
  void NotifyAnimationApplied() { OnAfterAnimation(); }

 protected:
  virtual void OnAfterAnimation() {}
};

}  // namespace quillora
