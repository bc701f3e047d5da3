#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine_object.h"
#include "platform/mesh.h"
#include "platform/mesh_builder.h"
#include "platform/script_component.h"
#include "platform/ui_rebuild.h"
#include "shared/colour.h"
#include "shared/mesh_vertex.h"
#include "shared/rectangle.h"
#include "shared/vector.h"

namespace quillora {

class Camera;
class Canvas;
class ImageTexture;
class RectLayout;
class VertexModifier;

// The UI toolkit's rebuild passes late in the frame, as handed to UiGraphic::Rebuild.
enum class UiRebuildStage { Layout, Graphics };

// What a layout asks of a UI element: its minimum, preferred and flexible sizes in local units. The
// defaults say "no size of its own, no flexible share" (-1) at priority 0.
class LayoutElement {
 public:
  virtual ~LayoutElement() = default;

  virtual float minWidth() const { return 0.0f; }
  virtual float preferredWidth() const { return 0.0f; }
  virtual float flexibleWidth() const { return -1.0f; }
  virtual float minHeight() const { return 0.0f; }
  virtual float preferredHeight() const { return 0.0f; }
  virtual float flexibleHeight() const { return -1.0f; }
  virtual std::int32_t layoutPriority() const { return 0; }
};

// A component that can turn away pointer hits on the graphic of its object, for example where a picture
// is transparent. The pointer's hit test asks every switched-on filter on the hit object; all must accept.
class PointerHitFilter {
 public:
  virtual ~PointerHitFilter() = default;

  // `screenPoint` is in screen pixels; `eventCamera` is the camera of the canvas, null for a canvas drawn
  // over the screen.
  virtual bool AcceptsPointerAt(Vector2D screenPoint, const Camera* eventCamera) const = 0;
};

// A drawn UI element: a maskable graphic with a colour, the RectLayout rectangle of its object and a mesh
// it builds itself.
//
// A change that alters the mesh marks the vertices dirty; the UI toolkit then rebuilds the graphic once,
// late in the frame (several marks in one frame make one rebuild; a mark made during the rebuild waits for
// the next frame). A rebuild, like the immediate UpdateGeometry(), fills the graphic's MeshBuilder through
// OnPopulateMesh and then calls every VertexModifier component on the object in component order, switched
// on or not. The result stays in finalVertices() and finalIndices() for the renderer.
//
// Only an active graphic (switched on, object active in the screen) is marked, rebuilt or drawn: switching
// it off clears its mesh, and switching it on marks everything dirty.
class UiGraphic : public UiBehaviour, public UiRebuildTarget, public LayoutElement {
 public:
  UiGraphic();
  ~UiGraphic() override;

  // --- Appearance ----------------------------------------------------------------------------------
  RgbaColour colour() const { return colour_; }
  // Marks the vertices dirty when any channel changes (a channel that is not a number always counts as
  // changed).
  void SetColour(RgbaColour colour);

  // The texture the mesh is drawn with: the engine's shared white texture unless a graphic shows one of
  // its own. Null only for a graphic that is not on an object yet.
  virtual std::shared_ptr<ImageTexture> mainTexture() const;
  // The engine's shared white texture (4 x 4, opaque white, readable), or null before the graphic is on an
  // object. Shared by every plain graphic of the engine: never write into it.
  std::shared_ptr<ImageTexture> whiteTexture() const;

  // --- Rectangle -----------------------------------------------------------------------------------
  // The RectLayout on the graphic's object, or null.
  RectLayout* rectLayout() const;
  // Its rectangle in local units; empty without a RectLayout.
  Rectangle2D rect() const;
  // Sizes the rectangle to what the graphic shows; a plain graphic has no size of its own and does nothing.
  virtual void SetNativeSize() {}
  // The rectangle snapped to whole screen pixels when the canvas asks for it (pixel-perfect, positive
  // scale factor) and the graphic is not turned against the screen; otherwise rect().
  Rectangle2D pixelAdjustedRect() const;
  // The canvas the graphic is drawn on, or null.
  Canvas* canvas() const;

  // --- Pointer -------------------------------------------------------------------------------------
  // Whether the pointer's hit test considers this graphic; true by default.
  bool receivesPointer() const { return receivesPointer_; }
  void SetReceivesPointer(bool receives) { receivesPointer_ = receives; }

  // --- Dirty marks and rebuilds --------------------------------------------------------------------
  // Queues one rebuild of the mesh with the UI toolkit; ignored while the graphic is not active.
  void SetVerticesDirty();
  // Marks everything that depends on the graphic's settings: layout answers, texture and vertices. Only the
  // vertices have a rebuild of their own; the layout answers and the texture are read when asked for.
  void SetAllDirty();
  bool verticesDirty() const { return verticesDirty_; }

  // The builder-based generation (OnPopulateMesh fills the MeshBuilder and modifiers get the builder) or
  // the legacy one (the builder's result is written into a finished Mesh and modifiers get the mesh). A
  // plain graphic starts on the legacy one; images and texture views switch to the builder.
  bool usesLegacyMeshGeneration() const { return legacyMeshGeneration_; }
  void SetUseLegacyMeshGeneration(bool legacy) { legacyMeshGeneration_ = legacy; }

  // Builds the mesh at once: OnPopulateMesh (an empty mesh when the rectangle has a negative size), then
  // every VertexModifier on the object, then the result is kept for drawing. Clears the vertices-dirty
  // mark first. Does nothing while the graphic is not active, and when called from inside its own build.
  void UpdateGeometry();

  // One pass of the toolkit's rebuild; the graphics pass updates the geometry when the vertices are dirty.
  virtual void Rebuild(UiRebuildStage stage);

  // The mesh of the last build: vertices and three indices per triangle. Empty while the graphic is not
  // active.
  const std::vector<MeshVertex>& finalVertices() const { return finalVertices_; }
  const std::vector<std::uint32_t>& finalIndices() const { return finalIndices_; }
  // Builds so far; for tests and diagnostics.
  long geometryUpdateCount() const { return geometryUpdateCount_; }

 protected:
  // Fills `builder` (already cleared) with the graphic's own mesh. The default is one rectangle over the
  // pixel-adjusted rectangle in the graphic's colour: vertices bottom-left, top-left, top-right,
  // bottom-right with texture coordinates (0, 0) to (1, 1), triangles (0, 1, 2) and (2, 3, 0).
  virtual void OnPopulateMesh(MeshBuilder& builder);

  // Subclasses that override these call them first.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RebuildGraphic() final;

  RgbaColour colour_ = RgbaColour::White();
  bool receivesPointer_ = true;
  bool legacyMeshGeneration_ = true;
  bool verticesDirty_ = false;
  bool building_ = false;
  long geometryUpdateCount_ = 0;

  mutable Ref<RectLayout> rectLayout_;
  MeshBuilder builder_;
  Mesh legacyMesh_;
  std::vector<VertexModifier*> modifiers_;
  std::vector<MeshVertex> finalVertices_;
  std::vector<std::uint32_t> finalIndices_;
};

}  // namespace quillora
