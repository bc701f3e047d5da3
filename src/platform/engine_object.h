#pragma once

#include <atomic>
#include <memory>

namespace quillora {

// Shared between an engine object and every reference to it; outlives the object, so a reference can
// always ask whether its object still exists.
struct LifeToken {
  std::atomic<bool> alive{true};
};

// Base of everything the engine owns: screen objects, components, textures, materials, meshes. The engine
// may destroy any of them behind a component's back; references to them (Ref) then test false instead
// of dangling.
class EngineObject {
 public:
  EngineObject() : token_(std::make_shared<LifeToken>()) {}
  virtual ~EngineObject() { MarkDestroyed(); }
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  bool alive() const { return token_->alive.load(std::memory_order_acquire); }
  const std::shared_ptr<const LifeToken>& lifeToken() const { return constToken_; }

 protected:
  // Called by the engine when it destroys the object; memory is released later, at a safe point.
  void MarkDestroyed() { token_->alive.store(false, std::memory_order_release); }

 private:
  std::shared_ptr<LifeToken> token_;
  std::shared_ptr<const LifeToken> constToken_ = token_;
};

// A weak reference to an engine object: it never dangles, and tests false once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* object)          // NOLINT(google-explicit-constructor)
      : object_(object), token_(object != nullptr ? object->lifeToken() : nullptr) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)  // NOLINT(google-explicit-constructor)
      : object_(other.get()), token_(object_ != nullptr ? object_->lifeToken() : nullptr) {}

  // The object, or nullptr once it has been destroyed (or if there never was one).
  T* get() const { return token_ && token_->alive.load(std::memory_order_acquire) ? object_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // Identity of the referenced object, alive or not.
  bool Is(const T* object) const { return object_ == object && object != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.object_ == b.object_; }

  void reset() {
    object_ = nullptr;
    token_.reset();
  }

 private:
  T* object_ = nullptr;
  std::shared_ptr<const LifeToken> token_;
};

// False for an absent or destroyed object.
template <class T>
bool IsAlive(const Ref<T>& ref) {
  return static_cast<bool>(ref);
}

}  // namespace quillora
