#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rect_layout.h"
#include "platform/script_component.h"
#include "platform/text_geometry.h"
#include "platform/ui_rebuild.h"
#include "shared/colour.h"
#include "shared/vector.h"

namespace quillora {

class Font;
class Material;
class TextLayout;

// The rich-text UI label. It lays its text out itself, inside its object's RectLayout less its margins,
// and keeps the result as a TextGeometry whose live position arrays effects may edit and write back.
//
// Changing the text, the font, a style property or the margins marks the layout dirty; the UI toolkit
// lays dirty labels out again late in the frame. Regenerate() lays the text out at once. Every layout
// raises the app-wide text-changed notification, naming the label, before it returns. A rectangle that
// changes size marks the layout dirty too, so wrapping and alignment follow the new extent.
class RichTextLabel : public UiBehaviour, public UiRebuildTarget, public RectChangeReceiver {
 public:
  RichTextLabel();
  ~RichTextLabel() override;

  // --- What the screens set -------------------------------------------------------------------------
  const std::string& text() const { return text_; }
  void SetText(std::string_view text);

  // The font; the engine's default shipped font until one is set. A null font is ignored.
  const std::shared_ptr<Font>& font() const { return font_; }
  void SetFont(std::shared_ptr<Font> font);
  // The material the font is drawn with: its shader parameters and keywords (font_material.h) style the
  // glyphs at every draw, so a material shared by several labels restyles all of them. Null draws plain
  // glyphs.
  const std::shared_ptr<Material>& fontMaterial() const { return fontMaterial_; }
  void SetFontMaterial(std::shared_ptr<Material> material);

  float fontSize() const { return fontSize_; }
  void SetFontSize(float size);
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style);

  RgbaColour colour() const { return colour_; }
  void SetColour(RgbaColour colour);
  // bottom-left, top-left, top-right, bottom-right
  const std::array<RgbaColour, 4>& cornerColours() const { return cornerColours_; }
  void SetCornerColours(const std::array<RgbaColour, 4>& colours);
  // The label's own outline, grown outward from each glyph's edge; its width is in ems (0.1 is a tenth of
  // the font size). A width above 0 draws it, in place of the font material's outline.
  RgbaColour outlineColour() const { return outlineColour_; }
  float outlineWidth() const { return outlineWidth_; }
  void SetOutline(RgbaColour colour, float width);

  // Spacing in hundredths of an em; line spacing is added to the font's line height.
  float characterSpacing() const { return characterSpacing_; }
  void SetCharacterSpacing(float spacing);
  float wordSpacing() const { return wordSpacing_; }
  void SetWordSpacing(float spacing);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  TextAlignment alignment() const { return alignment_; }
  void SetAlignment(TextAlignment alignment);
  bool wordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wrap);

  // Left (x), top (y), right (z), bottom (w), inwards from the rectangle. A change takes effect at the next
  // layout: the UI toolkit's next rebuild, or an earlier Regenerate().
  Vector4D margins() const { return margins_; }
  void SetMargins(Vector4D margins);

  // --- What the effects use ----------------------------------------------------------------------------
  // Lays the text out anew at once and raises the text-changed notification before it returns. Does
  // nothing while the label is not active.
  void Regenerate();

  // The geometry of the last layout; effects edit the live position arrays of its sub-meshes.
  TextGeometry& textGeometry() { return geometry_; }
  const TextGeometry& textGeometry() const { return geometry_; }
  // Centre and half-size of the laid-out text.
  TextBounds textBounds() const { return geometry_.bounds; }

  // A copy of every sub-mesh's live positions as they stand; `out` keeps its storage between calls.
  void CopyVertexPositions(std::vector<std::vector<Vector3D>>& out) const;
  // Writes every sub-mesh's live positions into its mesh at once; nothing else of the mesh changes.
  // Positions that are not finite (an effect's NaN or overflowing setting) are refused: the mesh keeps the
  // positions it had, and the label writes one error line in its life.
  void WriteAllVertexPositions();
  // Sets the positions of sub-mesh `subMesh`'s mesh from `positions` (as many as the mesh has; a shorter
  // array sets only the first ones). Refuses positions that are not finite, as WriteAllVertexPositions.
  void SetMeshPositions(int subMesh, const std::vector<Vector3D>& positions);
  // Takes sub-mesh `subMesh`'s mesh as the label's geometry for that sub-mesh, for drawing.
  void UpdateGeometry(int subMesh);

  // Times the layout ran and times any mesh was handed over for drawing; for tests and diagnostics.
  long layoutCount() const { return layoutCount_; }
  long meshUpdateCount() const { return meshUpdateCount_; }

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  void RebuildLayout() override;
  void OnRectChanged() override { MarkLayoutDirty(); }
  void MarkLayoutDirty();
  // False, after the label's one error line, when any position is not finite.
  bool AcceptPositions(std::span<const Vector3D> positions);

  std::string text_;
  std::shared_ptr<Font> font_;
  std::shared_ptr<Material> fontMaterial_;
  float fontSize_ = 36.0f;
  FontStyle fontStyle_ = FontStyle::Normal;
  RgbaColour colour_ = RgbaColour::White();
  std::array<RgbaColour, 4> cornerColours_{RgbaColour::White(), RgbaColour::White(), RgbaColour::White(),
                                           RgbaColour::White()};
  RgbaColour outlineColour_ = RgbaColour::Black();
  float outlineWidth_ = 0.0f;
  float characterSpacing_ = 0.0f;
  float wordSpacing_ = 0.0f;
  float lineSpacing_ = 0.0f;
  TextAlignment alignment_ = TextAlignment::Left;
  bool wordWrap_ = true;
  Vector4D margins_{};

  // The font the current geometry was laid out with, kept alive for as long as the geometry names it.
  std::shared_ptr<Font> laidOutFont_;
  bool layoutDirty_ = true;
  std::unique_ptr<TextLayout> layout_;
  TextGeometry geometry_;
  long layoutCount_ = 0;
  long meshUpdateCount_ = 0;
  bool nonFiniteReported_ = false;
};

}  // namespace quillora
