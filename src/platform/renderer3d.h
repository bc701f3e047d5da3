#pragma once

#include <memory>
#include <utility>

#include "platform/engine_object.h"
#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/script_component.h"

namespace quillora {

// Base of every kind of 3D renderer. The component's own switch (enabled, SetEnabled) is its drawing
// switch; the object stays active either way.
//
// A renderer draws with a material that it may share with other renderers, or with a material of its
// own: the own material is made on first request as a copy of the shared one and from then on belongs to
// this renderer alone, so changing it leaves the other renderers of the shared material as they are.
class Renderer3D : public ScriptComponent {
 public:
  // Null when the screen gave the renderer none.
  const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
  // Replaces the shared material; an own material already made stays in use and keeps its settings.
  void SetSharedMaterial(std::shared_ptr<Material> material) { sharedMaterial_ = std::move(material); }

  // The renderer's own material, made on the first request as a copy of the shared material (a default
  // material when there is none).
  Material& ownMaterial();
  bool hasOwnMaterial() const { return ownMaterial_ != nullptr; }

  // What the renderer draws with: its own material once made, else the shared one; null when neither.
  const Material* drawnMaterial() const;

 private:
  std::shared_ptr<Material> sharedMaterial_;
  std::unique_ptr<Material> ownMaterial_;
};

// Draws a mesh in the space of its object.
class MeshRenderer3D : public Renderer3D {
 public:
  // Shared with the screen that made the mesh; null draws nothing.
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace quillora
