/*
 * Keeps the tree of scene objects and runs the lifecycle hooks of their components. The public
 * calls on objects and components forward to Screen, which decides from the enabled, active,
 * created and destroying flags which hooks are due. Destruction has two stages: Destroy runs the
 * hooks and marks things dead, and CollectGarbage later frees them, so pointers met during a
 * frame's walks still lead to objects. Searches therefore have to skip whatever is no longer
 * alive.
 */
#include "engine/scene/screen.h"

#include <algorithm>

#include "engine/scene/engine.h"

namespace quillora {

// --- ScriptComponent and UiBehaviour --------------------------------------------------------------------

EngineContext& ScriptComponent::engine() const {
  // Needs object_, which Screen::Attach sets, so a component's constructor cannot call this yet.
  return object_->engine();
}

void ScriptComponent::SetEnabled(bool enabled) {
  if (object_ == nullptr) {
    enabled_ = enabled;  // not attached yet: only the stored value changes
    return;
  }
  object_->screen_->SetEnabled(*this, enabled);
}

bool UiBehaviour::IsActive() const {
  return enabled() && sceneObject().activeInHierarchy();
}

// --- SceneObject ----------------------------------------------------------------------------------------

SceneObject::SceneObject(Screen& screen, SceneObject* parent, std::string name)
    : screen_(&screen), parent_(parent), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

EngineContext& SceneObject::engine() const {
  return screen_->engine();
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (const auto& c : children_) {
    // Destroyed children stay in the list until CollectGarbage; skipping them lets a new child of
    // the same name be found at once.
    if (c->alive() && c->name_ == name) return c.get();
  }
  return nullptr;
}

SceneObject& SceneObject::CreateChild(std::string name) {
  children_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*screen_, this, std::move(name))));
  // The reference outlasts growth of children_, since the vector holds pointers and the object
  // itself does not move.
  return *children_.back();
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return alive();
}

void SceneObject::SetObjectActive(bool active) {
  screen_->SetActive(*this, active);
}

void SceneObject::Attach(std::unique_ptr<ScriptComponent> component) {
  screen_->Attach(*this, std::move(component));
}

Vector3D SceneObject::worldPosition() const {
  // An object's own scale and rotation do not move its origin, so the conversion starts at the
  // parent.
  return parent_ != nullptr ? parent_->TransformPoint(transform_.localPosition) : transform_.localPosition;
}

Vector3D SceneObject::TransformPoint(Vector3D p) const {
  // Works outward from this object to the root, at each level scaling, then rotating, then
  // shifting. With scale 2, no rotation and position (10, 0, 0), the point (1, 0, 0) becomes (12,
  // 0, 0).
  for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
    const Transform& t = o->transform_;
    p = t.localRotation.Rotate({p.x * t.localScale.x, p.y * t.localScale.y, p.z * t.localScale.z}) +
        t.localPosition;
  }
  return p;
}

bool SceneObject::InverseTransformPoint(Vector3D p, Vector3D& local) const {
  // Undo the outermost placement first.
  if (parent_ != nullptr && !parent_->InverseTransformPoint(p, p)) return false;
  const Transform& t = transform_;
  const Vector3D& s = t.localScale;
  // A zero scale flattens an axis and cannot be undone. The output is still unwritten here, so
  // callers keep their old value on failure.
  if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return false;
  // The reverse order of TransformPoint: with position 10 and scale 2, x = 12 goes to 2 and then
  // to 1.
  const Vector3D r = t.localRotation.Inverse().Rotate(p - t.localPosition);
  local = {r.x / s.x, r.y / s.y, r.z / s.z};
  return true;
}

bool SceneObject::SetWorldPosition(Vector3D world) {
  Vector3D local = world;
  // On failure the object stays where it was.
  if (parent_ != nullptr && !parent_->InverseTransformPoint(world, local)) return false;
  transform_.localPosition = local;
  return true;
}

Rotation3D SceneObject::worldRotation() const {
  Rotation3D r = transform_.localRotation;
  // Each ancestor is multiplied on the left, giving root * ... * parent * own. Scale plays no
  // part.
  for (const SceneObject* o = parent_; o != nullptr; o = o->parent_) r = o->transform_.localRotation * r;
  return r;
}

Vector3D SceneObject::forward() const {
  return worldRotation().Rotate({0.0f, 0.0f, 1.0f});
}

void DestroyObject(SceneObject& object) {
  object.screen_->Destroy(object);
}

void DestroyComponent(ScriptComponent& component) {
  if (component.object_ != nullptr) component.object_->screen_->Destroy(component);
}

// --- Screen ---------------------------------------------------------------------------------------------

Screen::Screen(Engine& engine) : engine_(&engine) {}

Screen::~Screen() {
  DestroyAll();
}

SceneObject& Screen::CreateObject(std::string name) {
  roots_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, nullptr, std::move(name))));
  return *roots_.back();
}

SceneObject* Screen::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  SceneObject* found = nullptr;
  for (const auto& r : roots_) {
    if (r->alive() && r->name() == first) {
      found = r.get();
      break;
    }
  }
  // For "Canvas/Title", first is "Canvas" and rest is "Title". Only the first live match at each
  // level is followed, with no return to a namesake if the rest is missing.
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  while (found != nullptr && !rest.empty()) {
    const auto next = rest.find('/');
    found = found->FindChild(rest.substr(0, next));
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
  }
  return found;
}

void Screen::FindWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
  out.clear();
  std::vector<SceneObject*> stack;
  // Pushed in reverse so that the stack pops roots, and children below, in their stored order.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // Skips the whole subtree of a dead object. Inactive objects are still reported.
    if (!o->alive()) continue;
    if (o->tag() == tag) out.push_back(o);
    for (std::size_t i = o->childCount(); i-- > 0;) stack.push_back(&o->child(i));
  }
}

void Screen::Attach(SceneObject& object, std::unique_ptr<ScriptComponent> component) {
  ScriptComponent& c = *component;
  c.object_ = &object;
  object.components_.push_back(std::move(component));
  // This flat list sets the order of start and frame hooks across all objects.
  components_.push_back(&c);
  if (!object.activeInHierarchy()) return;  // created when the object first becomes active
  Create(c);
  // OnCreate may have destroyed or disabled the component or deactivated its object, so everything
  // is tested again.
  if (c.alive() && c.enabled_ && object.activeInHierarchy()) Enable(c);
}

void Screen::Create(ScriptComponent& c) {
  // Set before the hook, so that if OnCreate switches its object off and on, ActivateTree does not
  // create it a second time.
  c.created_ = true;
  c.OnCreate();
}

void Screen::Enable(ScriptComponent& c) {
  // enableHookRan_ pairs the hooks: OnEnable does not repeat until Disable has cleared the flag,
  // and OnDisable runs only after an OnEnable.
  if (c.enableHookRan_ || c.destroying_ || !c.alive()) return;
  c.enableHookRan_ = true;
  c.OnEnable();
}

void Screen::Disable(ScriptComponent& c) {
  if (!c.enableHookRan_) return;
  c.enableHookRan_ = false;
  c.OnDisable();
}

void Screen::SetEnabled(ScriptComponent& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  // The new value is stored even when no hook is due; ActivateTree reads it once the object
  // becomes active.
  if (c.destroying_ || !c.created_ || !c.object_->activeInHierarchy()) return;
  if (enabled) {
    Enable(c);
  } else {
    Disable(c);
  }
}

void Screen::SetActive(SceneObject& object, bool active) {
  if (object.activeSelf_ == active || !object.alive()) return;
  const bool was = object.activeInHierarchy();
  object.activeSelf_ = active;
  const bool now = object.activeInHierarchy();
  // Under an inactive parent, switching a child on changes only its own flag: was and now are both
  // false. Its hooks run when the parent is activated.
  if (was == now) return;
  if (now) {
    ActivateTree(object);
  } else {
    DisableTree(object);
  }
}

// Hooks may add components or objects, or switch things, while these walks run: they index afresh each
// step and test the state they depend on again.
void Screen::ActivateTree(SceneObject& object) {
  // An object switched off itself stays off, with everything below it, when an ancestor is
  // activated.
  if (!object.activeSelf_ || !object.alive()) return;
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    ScriptComponent& c = *object.components_[i];
    if (!c.alive() || !object.activeInHierarchy()) continue;
    if (!c.created_) Create(c);
    if (c.alive() && c.enabled_ && object.activeInHierarchy()) Enable(c);
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) ActivateTree(*object.children_[i]);
}

// Runs the disable hooks of `object` and of every descendant that was active with it; a descendant that is
// inactive itself was disabled already.
void Screen::DisableTree(SceneObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) Disable(*object.components_[i]);
  for (std::size_t i = 0; i < object.children_.size(); ++i) {
    if (object.children_[i]->activeSelf_) DisableTree(*object.children_[i]);
  }
}

void Screen::Destroy(ScriptComponent& c) {
  if (c.destroying_) return;
  // Stops a hook that destroys its own component from starting over, and makes Enable refuse it
  // from here on.
  c.destroying_ = true;
  Disable(c);
  // A component whose object was never active had no OnCreate, so it gets no OnDestroy.
  if (c.created_) c.OnDestroy();
  c.MarkDestroyed();
  objectsWithDeadComponents_.push_back(c.object_);
  anyDestroyed_ = true;
}

void Screen::Destroy(SceneObject& object) {
  if (!object.alive()) return;
  // All disable hooks in the tree run before its first destroy hook.
  if (object.activeInHierarchy()) DisableTree(object);
  DestroyTree(object);
  destroyedObjects_.push_back(&object);
  anyDestroyed_ = true;
}

void Screen::DestroyTree(SceneObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    ScriptComponent& c = *object.components_[i];
    if (c.destroying_) continue;
    c.destroying_ = true;
    Disable(c);  // in case a hook enabled it again meanwhile
    if (c.created_) c.OnDestroy();
    // No entry in objectsWithDeadComponents_ is needed, as these components are freed along with
    // their object.
    c.MarkDestroyed();
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) DestroyTree(*object.children_[i]);
  // Marked last, after the hooks of its components and descendants have run.
  object.MarkDestroyed();
}

void Screen::DestroyAll() {
  // The size is read at each step, so roots that a destroy hook creates are destroyed too.
  for (std::size_t i = 0; i < roots_.size(); ++i) Destroy(*roots_[i]);
  CollectGarbage();
  // After the objects: nothing on the screen can still show what is let go here.
  kept_.clear();
}

void Screen::Keep(std::shared_ptr<EngineObject> object) {
  if (!object || std::find(kept_.begin(), kept_.end(), object) != kept_.end()) return;
  kept_.push_back(std::move(object));
}

void Screen::RunStartHooks() {
  // Components added by a start hook are reached in this same pass, because the size is read again
  // each time.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    ScriptComponent& c = *components_[i];
    // A component that is disabled or inactive is passed over and gets its start hook in the first
    // frame that finds it enabled.
    if (c.started_ || !c.enableHookRan_ || !c.alive()) continue;
    c.started_ = true;
    c.OnStart();
  }
}

void Screen::RunFrameHooks() {
  // Components added during this step wait for their start hook in the next frame.
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    ScriptComponent& c = *components_[i];
    // Destroyed components keep their slots until CollectGarbage, hence the alive() test.
    if (c.started_ && c.enableHookRan_ && c.alive()) c.OnFrame();
  }
}

void Screen::CollectGarbage() {
  if (!anyDestroyed_) return;
  anyDestroyed_ = false;
  // The raw pointers go first: the steps below free the components they point to.
  std::erase_if(components_, [](const ScriptComponent* c) { return !c->alive(); });
  // Comes before objects are released, since it follows pointers to them. An object listed twice
  // is harmless: the second pass finds nothing to erase.
  for (SceneObject* o : objectsWithDeadComponents_) {
    std::erase_if(o->components_, [](const auto& c) { return !c->alive(); });
  }
  objectsWithDeadComponents_.clear();

  // Release only the topmost destroyed objects: releasing one releases everything below it. Ancestry is
  // decided before anything is freed.
  auto hasDestroyedAncestor = [](const SceneObject* o) {
    for (const SceneObject* p = o->parent(); p != nullptr; p = p->parent()) {
      if (!p->alive()) return true;
    }
    return false;
  };
  // If "Title" and then its parent "Canvas" are destroyed in one frame, both are listed; "Title"
  // is dropped here and freed with "Canvas".
  std::erase_if(destroyedObjects_, hasDestroyedAncestor);
  for (SceneObject* o : destroyedObjects_) {
    auto& siblings = o->parent() != nullptr ? o->parent()->children_ : roots_;
    // Erasing the owning pointer frees the object with its components and children.
    std::erase_if(siblings, [o](const auto& s) { return s.get() == o; });
  }
  destroyedObjects_.clear();
}

std::size_t Screen::liveComponentCount() const {
  // Leaves out components that are destroyed but not yet collected.
  return static_cast<std::size_t>(std::count_if(components_.begin(), components_.end(),
                                                [](const ScriptComponent* c) { return c->alive(); }));
}

}  // namespace quillora
