#pragma once

#include <cstdint>
#include <vector>

#include "shared/colour.h"
#include "shared/vector.h"

namespace quillora {

class Font;
class FontFace;

// Style flags of a rich-text label. A family without a bold or italic face gets it synthesised.
enum class FontStyle : std::uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

constexpr FontStyle operator|(FontStyle a, FontStyle b) {
  return static_cast<FontStyle>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasStyle(FontStyle style, FontStyle flag) {
  return (static_cast<std::uint8_t>(style) & static_cast<std::uint8_t>(flag)) != 0;
}

// Horizontal alignment of each line within the label's text area (its rectangle less the margins).
// Justified spreads the free width over the spaces inside a wrapped line; the last line of a paragraph
// and a line without inner spaces stay left-aligned.
enum class TextAlignment : std::uint8_t { Left, Centre, Right, Justified };

// What the layout knows of one character. Every character of the text has one, visible or not, line
// breaks included, in text order.
struct CharacterRecord {
  char32_t character = 0;
  // False for spaces, tabs, line breaks, control characters and glyphs with an empty outline: they have
  // no quad (vertexIndex is -1) but still advance the pen.
  bool visible = false;
  // Which sub-mesh (material) draws the character: 0 for the primary font, more for fallback fonts.
  std::int32_t subMeshIndex = 0;
  // First of the character's four vertices in its sub-mesh: bottom-left, top-left, top-right,
  // bottom-right. -1 when the character is not visible.
  std::int32_t vertexIndex = -1;
  std::int32_t lineIndex = 0;
  // Width / height of the glyph's box before any italic shear; 0 when not visible.
  float aspectRatio = 0.0f;
  // Pen x before and after the character's advance, in the label's local space.
  float penBefore = 0.0f;
  float penAfter = 0.0f;
  // Baseline y of the character's line, in the label's local space.
  float baseline = 0.0f;
};

// One line of laid-out text. Lines cover the characters exactly once and in order: a line break belongs
// to the line it ends (so "\n\n" gives a line holding just the second "\n"), and the spaces at a wrap
// stay at the end of the line they follow. A text ending in "\n" has no empty line after it.
struct LineRecord {
  std::int32_t firstCharacterIndex = 0;
  std::int32_t lastCharacterIndex = 0;  // inclusive
  float baseline = 0.0f;
  // Advance width of the line without its trailing spaces, and where it starts, in local space.
  float left = 0.0f;
  float width = 0.0f;
};

// Centre and half-size of the box around every visible quad; all zero when nothing is visible.
struct TextBounds {
  Vector3D center{};
  Vector3D extents{};
};

// What a sub-mesh is drawn with: the font face it takes its glyphs from and the outline the label asks
// for (stored for the renderer; the quads do not change with it).
struct TextMaterial {
  const Font* font = nullptr;
  // The face of `font` the glyphs come from (the style's own face, or the regular one it fell back to).
  FontFace* face = nullptr;
  FontStyle style = FontStyle::Normal;
  // The face lacks the asked-for weight or slant, so the renderer emboldens (FT_Outline_Embolden) or
  // shears the outlines; the quads already account for it.
  bool syntheticBold = false;
  bool syntheticItalic = false;
  RgbaColour outlineColour{};
  float outlineWidth = 0.0f;
};

// The mesh a sub-mesh draws: four vertices per visible character and two triangles per quad
// (BL, TL, TR and TR, BR, BL). uv0 holds the vertex's corner in the glyph box (0 or 1 in x and y);
// glyphs holds the glyph id of each quad, so a renderer can rasterise it into an atlas.
struct TextMeshData {
  std::vector<Vector3D> positions;
  std::vector<RgbaColour32> colours;
  std::vector<Vector4D> uv0;
  std::vector<std::uint32_t> indices;
  std::vector<std::uint32_t> glyphs;
};

struct TextSubMesh {
  // The live positions that effects edit; the layout sets them equal to mesh.positions, and writing back
  // copies them into the mesh.
  std::vector<Vector3D> positions;
  TextMeshData mesh;
  TextMaterial material;
};

// A rich-text label's text after layout, in the label's local space (x right, y up, z = 0).
struct TextGeometry {
  std::int32_t characterCount = 0;
  std::vector<CharacterRecord> characters;  // characterCount entries
  std::vector<LineRecord> lines;
  // Sub-mesh 0 is the primary font's and always exists after a layout; one more per fallback font that
  // some character of the text came from, in order of first use.
  std::vector<TextSubMesh> subMeshes;
  TextBounds bounds;

  std::int32_t lineCount() const { return static_cast<std::int32_t>(lines.size()); }
  std::int32_t subMeshCount() const { return static_cast<std::int32_t>(subMeshes.size()); }
};

}  // namespace quillora
