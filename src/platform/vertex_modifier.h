#pragma once

namespace quillora {

class Mesh;
class MeshBuilder;

// A component that rewrites the vertices of the UiGraphic on its object after the graphic has built them.
// The graphic calls every modifier component on its object, in component order, whether the modifier is
// switched on or not: a modifier applies its own active test first and leaves the mesh alone when it
// fails. A graphic on the builder-based generation calls the builder form; one on the legacy generation
// hands over the finished mesh instead.
class VertexModifier {
 public:
  virtual ~VertexModifier() = default;

  virtual void ModifyMesh(MeshBuilder& builder) = 0;
  virtual void ModifyMesh(Mesh& mesh) = 0;
};

}  // namespace quillora
