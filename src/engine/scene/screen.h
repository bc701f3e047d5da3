#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene_object.h"
#include "platform/script_component.h"

namespace quillora {

class Engine;

// The objects of the current screen and the lifecycle of their components. Components are kept in the
// order they were added; that is the order in which their start and per-frame hooks run.
class Screen {
 public:
  explicit Screen(Engine& engine);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  Engine& engine() const { return *engine_; }

  // A new active root object.
  SceneObject& CreateObject(std::string name);
  std::size_t rootCount() const { return roots_.size(); }
  SceneObject& root(std::size_t index) const { return *roots_[index]; }
  // A live object by path of names from a root ("Canvas/Title"), or nullptr.
  SceneObject* Find(std::string_view path) const;
  // Every live object with the tag, in tree order.
  void FindWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;

  void Destroy(SceneObject& object);
  void Destroy(ScriptComponent& component);
  // Destroys every object, with their hooks, and releases them at once; then lets go of what the screen
  // kept, which is destroyed unless someone else still holds it.
  void DestroyAll();

  // Keeps an engine object that belongs to the screen rather than to one of its components (a picture
  // loaded from the gallery) until the screen is unloaded. Keeping the same object twice keeps it once.
  void Keep(std::shared_ptr<EngineObject> object);
  std::size_t keptCount() const { return kept_.size(); }

  // Frame steps, in the order the engine calls them.
  void RunStartHooks();
  void RunFrameHooks();
  // Releases what was destroyed during the frame.
  void CollectGarbage();

  std::size_t liveComponentCount() const;

 private:
  friend class SceneObject;
  friend class ScriptComponent;

  void Attach(SceneObject& object, std::unique_ptr<ScriptComponent> component);
  void SetEnabled(ScriptComponent& component, bool enabled);
  void SetActive(SceneObject& object, bool active);

  void Create(ScriptComponent& c);
  void Enable(ScriptComponent& c);
  void Disable(ScriptComponent& c);
  void ActivateTree(SceneObject& object);
  void DisableTree(SceneObject& object);
  void DestroyTree(SceneObject& object);

  Engine* engine_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<ScriptComponent*> components_;
  std::vector<SceneObject*> objectsWithDeadComponents_;
  std::vector<SceneObject*> destroyedObjects_;
  std::vector<std::shared_ptr<EngineObject>> kept_;
  bool anyDestroyed_ = false;
};

}  // namespace quillora
