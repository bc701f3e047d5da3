#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine_object.h"
#include "platform/script_component.h"
#include "platform/transform.h"

namespace quillora {

class EngineContext;
class Screen;

// An object of a screen. It holds components and child objects, and can be shown or hidden with
// everything below it. Owned by its screen; components hold Ref<SceneObject> when they keep one.
class SceneObject : public EngineObject {
 public:
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  SceneObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  SceneObject& child(std::size_t index) const { return *children_[index]; }
  // The first child of that name, or nullptr.
  SceneObject* FindChild(std::string_view name) const;

  // A new child object, active, with no components.
  SceneObject& CreateChild(std::string name);

  // Active flag of this object alone, and whether it and every ancestor are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Shows or hides this object with everything below it, running the enable or disable hooks of the
  // components whose activity changes.
  void SetObjectActive(bool active);

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  // Position and rotation in the screen, composed through the parents.
  Vector3D worldPosition() const;
  Rotation3D worldRotation() const;
  // The object's forward axis (its local +z) in the screen.
  Vector3D forward() const;
  // A point of this object's space in the screen's space, and back. The way back fails, leaving `local`
  // unchanged, when the object or a parent is scaled to nothing on some axis.
  Vector3D TransformPoint(Vector3D local) const;
  bool InverseTransformPoint(Vector3D world, Vector3D& local) const;
  // Places the object so that its position in the screen is `world`. False, leaving it where it is, when a
  // parent is scaled to nothing, as no local position reaches the point then.
  bool SetWorldPosition(Vector3D world);

  EngineContext& engine() const;

  // Adds a component. `configure` runs before any hook, the way values stored with a screen replace the
  // constructor's defaults; then, if the object is active in the screen, the creation hook runs and, if
  // the component is enabled, its enable hook.
  template <class T, class Configure>
  requires std::derived_from<T, ScriptComponent> && std::invocable<Configure, T&> T& AddComponent(
      Configure&& configure) {
    auto component = std::make_unique<T>();
    T& ref = *component;
    std::forward<Configure>(configure)(ref);
    Attach(std::move(component));
    return ref;
  }
  template <class T>
  requires std::derived_from<T, ScriptComponent> T& AddComponent() {
    return AddComponent<T>([](T&) {});
  }

  // The first component of type T on this object as the engine holds it, or nullptr. A component
  // destroyed during this frame is still the one found until the engine releases it at the end of the
  // frame: it tests false with IsAlive, and the caller decides what a dead one means.
  template <class T>
  T* FindComponent() const {
    for (const auto& c : components_) {
      if (auto* match = dynamic_cast<T*>(c.get()); match != nullptr) return match;
    }
    return nullptr;
  }
  // The first live component of type T on this object, passing over those destroyed this frame, or
  // nullptr: the engine's own lookup, for the parts of the toolkit that only ever work with live ones.
  template <class T>
  T* FindLiveComponent() const {
    for (const auto& c : components_) {
      if (auto* match = dynamic_cast<T*>(c.get()); match != nullptr && c->alive()) return match;
    }
    return nullptr;
  }
  // Every live component of type T on this object, in the order they were added.
  template <class T>
  void FindComponents(std::vector<T*>& out) const {
    out.clear();
    for (const auto& c : components_) {
      if (auto* match = dynamic_cast<T*>(c.get()); match != nullptr && c->alive()) out.push_back(match);
    }
  }

  std::size_t componentCount() const { return components_.size(); }

 private:
  friend class Screen;
  friend class ScriptComponent;
  friend void DestroyObject(SceneObject& object);
  friend void DestroyComponent(ScriptComponent& component);
  SceneObject(Screen& screen, SceneObject* parent, std::string name);
  void Attach(std::unique_ptr<ScriptComponent> component);

  Screen* screen_;
  SceneObject* parent_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  Transform transform_;
  std::vector<std::unique_ptr<ScriptComponent>> components_;
  std::vector<std::unique_ptr<SceneObject>> children_;
};

// The first component of type T on `object` as the engine holds it (see SceneObject::FindComponent), or
// nullptr.
template <class T>
T* FindComponent(const SceneObject& object) {
  return object.FindComponent<T>();
}

// The first component of type T on the same object as `self`, as above, or nullptr.
template <class T>
T* FindComponent(const ScriptComponent& self) {
  return self.sceneObject().FindComponent<T>();
}

}  // namespace quillora

namespace quillora {

// Destroys an object with everything below it, or one component: the disable hooks of what was enabled
// run first, then the destruction hooks; references test false from then on, and the memory is released
// at the end of the frame.
void DestroyObject(SceneObject& object);
void DestroyComponent(ScriptComponent& component);

}  // namespace quillora
