#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stack>
#include <utility>
#include <vector>

#include "platform/engine_object.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/mesh_builder.h"
#include "platform/script_component.h"
#include "platform/ui_graphic.h"
#include "platform/vertex_modifier.h"
#include "shared/mesh_vertex.h"

// Base of the image deformers: a vertex modifier that bends the mesh of the UiGraphic on its own object.
// It finds and caches that graphic, marks its vertices dirty whenever the deformer is switched on or off or
// animated, so the picture is rebuilt with or without the deformation, and turns the finished-mesh form
// of the modifier call into the builder form that each deformer implements.
class ImageDeformer : public quillora::UiBehaviour, public quillora::VertexModifier {
 public:
  // For graphics on the legacy generation: the mesh is rewritten through the builder form.
  void ModifyMesh(quillora::Mesh& mesh) override;
  // Called while the graphic on the same object builds its mesh, after it added its own vertices; called
  // whether the deformer is switched on or not, so each deformer applies its own active test first.
  void ModifyMesh(quillora::MeshBuilder& vh) override = 0;

 protected:
  template <class T>
  class ObjectPool;
  template <class T>
  class ListPool;

  // The UiGraphic on the deformer's own object, or null. Looked up again while there is none, so a
  // graphic added later is found; the one found is kept until it is destroyed.
  quillora::UiGraphic* graphic() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnAfterAnimation() override;

  // Marks the graphic's vertices dirty; false when the object has no graphic.
  bool MarkGraphicVerticesDirty() const;

  // The per-frame step of the animated deformers: while `animable`, mark the graphic's vertices dirty and
  // take the clock as `animationTime`; nothing without a graphic.
  void StepAnimation(bool animable, float& animationTime) const;

  // The modify step every deformer shares: nothing while the deformer is not active; otherwise the
  // builder's vertices are deformed, read out as a triangle stream into a pooled list, and the builder
  // takes the list's vertices over, so every triangle ends up with vertices of its own.
  //
  // Every deformation moves a vertex by its own position alone, so deforming the builder's vertices
  // before they are spread out gives the very stream that deforming the spread-out list would give, with
  // a fraction of the work: a grid point is shared by up to six triangles. The builder hands its old
  // vertex storage to the list in exchange for the stream, so the stream is written once; a builder that
  // already is a triangle stream (after another deformer) is deformed where it stands.
  template <class Deform>
  void RewriteAsTriangleStream(quillora::MeshBuilder& vh, Deform&& deform);

 private:
  mutable quillora::Ref<quillora::UiGraphic> m_Graphic;
  // Scratch storage of the finished-mesh form: emptied after every use, kept so that a graphic on the
  // legacy generation that is rebuilt every frame allocates nothing once warm.
  quillora::MeshBuilder legacyBuilder_;
};

// A stack of reusable objects. Get hands out the object released last, or a new one when none is free;
// ownership moves with the handle, so the pool owns an object only while it is on its stack.
template <class T>
class ImageDeformer::ObjectPool {
 public:
  using Action = std::function<void(T&)>;

  // Either action may be empty.
  ObjectPool(Action actionOnGet, Action actionOnRelease)
      : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  std::unique_ptr<T> Get() {
    std::unique_ptr<T> element;
    if (m_Stack.empty()) {
      element = std::make_unique<T>();
      ++countAll_;
    } else {
      element = std::move(m_Stack.top());
      m_Stack.pop();
    }
    if (m_ActionOnGet) m_ActionOnGet(*element);
    return element;
  }

  // An empty handle is what a caller holds after it has released its object already: it is reported
  // and refused, so no object can sit on the stack twice and be handed to two callers.
  void Release(std::unique_ptr<T> element) {
    if (element == nullptr) {
      quillora::LogError("Internal error. Trying to destroy object that is already released to pool.");
      return;
    }
    if (m_ActionOnRelease) m_ActionOnRelease(*element);
    m_Stack.push(std::move(element));
  }

  // Objects the pool has created so far.
  std::int32_t countAll() const { return countAll_; }

 private:
  std::stack<std::unique_ptr<T>, std::vector<std::unique_ptr<T>>> m_Stack;
  Action m_ActionOnGet;
  Action m_ActionOnRelease;
  std::int32_t countAll_ = 0;
};

// The pool of lists every deformer borrows from while it rewrites a mesh. A list is emptied when it is
// given back but keeps its storage, so once warm no list is allocated per mesh build.
//
// This is the one process-wide pool of the system, shared by every engine of the process. It is safe for
// many engines on the main thread because it holds nothing of any engine: only empty lists, each one
// borrowed and given back within one modify call, never twice. It is made on first use and never
// destroyed, so an engine torn down late in the process still finds it. It takes no lock: main thread
// only. Its count is process-wide, so callers compare counts rather than expect fixed ones.
template <class T>
class ImageDeformer::ListPool {
 public:
  using List = std::vector<T>;

  ListPool() = delete;

  // An empty list.
  static std::unique_ptr<List> Get() { return s_ListPool().Get(); }
  static void Release(std::unique_ptr<List> toRelease) { s_ListPool().Release(std::move(toRelease)); }

  // Lists made so far in this process.
  static std::int32_t countAll() { return s_ListPool().countAll(); }

 private:
  static ObjectPool<List>& s_ListPool() {
    static ObjectPool<List>* const pool = new ObjectPool<List>(nullptr, [](List& list) { list.clear(); });
    return *pool;
  }
};

template <class Deform>
void ImageDeformer::RewriteAsTriangleStream(quillora::MeshBuilder& vh, Deform&& deform) {
  if (!attached() || !IsActive()) return;
  std::unique_ptr<std::vector<quillora::MeshVertex>> verts = ListPool<quillora::MeshVertex>::Get();
  std::forward<Deform>(deform)(vh.vertices());
  if (!vh.IsTriangleStream()) {
    vh.CopyTriangleStreamTo(*verts);
    vh.TakeTriangleStream(*verts);
  }
  ListPool<quillora::MeshVertex>::Release(std::move(verts));
}
