#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/text/font.h"
#include "platform/text_geometry.h"
#include "shared/colour.h"
#include "shared/rectangle.h"
#include "shared/vector.h"

struct hb_buffer_t;
struct UBiDi;

namespace quillora {

class FontLibrary;

// Everything a rich-text label's layout depends on. Lengths are in label units (one unit is one pixel of
// the em at `size`); spacings are in hundredths of an em so they scale with the size.
struct TextLayoutInput {
  std::string_view text;  // UTF-8; ill-formed sequences become U+FFFD
  Font* font = nullptr;   // primary font; it must outlive the run
  float size = 36.0f;
  FontStyle style = FontStyle::Normal;
  float characterSpacing = 0.0f;  // added to every character's advance, em/100
  float wordSpacing = 0.0f;       // added to every space's advance on top of characterSpacing, em/100
  float lineSpacing = 0.0f;       // added to the font's line height, em/100
  TextAlignment alignment = TextAlignment::Left;
  Vector4D margins{};    // left (x), top (y), right (z), bottom (w), inwards from the rectangle
  Rectangle2D rect{};    // the label's rectangle in its local space (see LayoutRectangle)
  bool wordWrap = true;  // wrap at the rectangle's width less the left and right margins
  // The vertex colours of every quad are colour times the corner colour: bottom-left, top-left,
  // top-right, bottom-right. So each letter carries the whole gradient, as rich-text labels do.
  RgbaColour colour = RgbaColour::White();
  std::array<RgbaColour, 4> cornerColours = {RgbaColour::White(), RgbaColour::White(), RgbaColour::White(),
                                             RgbaColour::White()};
  RgbaColour outlineColour = RgbaColour::Black();
  float outlineWidth = 0.0f;  // stored on every sub-mesh's material
};

// The local rectangle of a UI element of this size whose pivot (0..1 in each axis) is at the origin.
constexpr Rectangle2D LayoutRectangle(float width, float height, Vector2D pivot) {
  return {-pivot.x * width, -pivot.y * height, width, height};
}

// Lays out a label's text into a TextGeometry. A label keeps one TextLayout and runs it on every
// regeneration: the work is linear in the text length and, for a text, font and style shaped before,
// reuses that shaping and the output's storage, so a warm re-run allocates nothing.
//
// Geometry: one record per code point, in text order, and one glyph per visible record. HarfBuzz shapes
// each run of characters that share a face and a direction (kerning, mark positioning and the joining
// forms of connected scripts on; optional ligatures off). Where it still merges characters of a
// right-to-left run into one glyph (a required ligature such as lam-alef) the first character takes the
// glyph and the others stay invisible with no advance; any other merge or split takes each character's
// own glyph and advance from the font's character map, unshaped. A combining mark is a character of its
// own: zero advance, its quad over its base, and it stays in its base's face when that face has it.
// Each line is reordered for display by the Unicode bidirectional algorithm (ICU), each paragraph's
// direction taken from its first strong character: right-to-left runs run right to left, and the pen
// positions of the records are where the characters are shown. Line height, ascender and baseline come
// from the primary font. A tab advances four spaces. Synthesised bold widens each box and advance by
// size/24; synthesised italic shears each quad by 0.2126 (x += 0.2126 y above the baseline).
class TextLayout {
 public:
  // `fallbacks` supplies fonts for characters the primary font lacks; null draws them as its missing
  // glyph box.
  explicit TextLayout(FontLibrary* fallbacks = nullptr);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // Replaces `out` with the layout of `input`. Without a font, `out` becomes empty (no sub-mesh) and
  // the result is false.
  bool Run(const TextLayoutInput& input, TextGeometry& out);

 private:
  // Merged: a character whose glyph the one before it in its cluster draws.
  enum class Kind : std::uint8_t { Glyph, Space, Tab, LineBreak, Control, Merged };
  // Shaping result of one character, in font units of its slot's face.
  struct Shaped {
    std::uint32_t glyph = 0;
    std::int32_t advance = 0;
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;
    std::uint16_t slot = 0;
    Kind kind = Kind::Glyph;
    std::uint8_t level = 0;  // bidirectional embedding level: odd is right to left
  };
  // A face characters are drawn with; slot k is sub-mesh k.
  struct Slot {
    Font* font = nullptr;
    FontFace* face = nullptr;
    bool syntheticBold = false;
    bool syntheticItalic = false;
  };
  // One character in label units, relative to its pen position and baseline.
  struct Placed {
    float advance = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    bool visible = false;
  };
  struct Line {
    std::int32_t first = 0;
    std::int32_t last = 0;
    bool wrapped = false;  // ended by wrapping rather than by a line break or the end of the text
  };

  void Shape(Font& font, FontStyle style);
  void ResolveLevels();
  void OrderLine(const Line& line);
  std::uint16_t SlotFor(std::size_t index, FontStyle style);
  std::uint16_t SlotOf(Font* font, const Font::Selection& selection);
  void ShapeRun(std::size_t start, std::size_t end);
  void ShapeNominal(std::size_t start, std::size_t end);
  void Place(const TextLayoutInput& input, float size);
  void BreakLines(float maxWidth, bool wrap);
  void SetSubMeshCount(TextGeometry& out, std::size_t count);

  FontLibrary* fallbacks_;
  hb_buffer_t* buffer_;
  std::vector<char32_t> codepoints_;
  // What shaped_ was made from; a run with the same key reuses it.
  std::vector<char32_t> shapedCodepoints_;
  const Font* shapedFont_ = nullptr;
  std::uint64_t shapedFontId_ = 0;
  FontStyle shapedStyle_ = FontStyle::Normal;
  bool shapedValid_ = false;
  std::vector<Shaped> shaped_;
  std::vector<Slot> slots_;
  std::vector<Placed> placed_;
  std::vector<Line> lines_;
  UBiDi* bidi_ = nullptr;      // the text's paragraphs
  UBiDi* lineBidi_ = nullptr;  // one line of them
  bool bidiValid_ = false;
  std::vector<char16_t> utf16_;
  std::vector<std::int32_t> unitStart_;  // first UTF-16 unit of each character, and the end
  std::vector<std::int32_t> unitOwner_;  // character of each UTF-16 unit
  std::vector<std::int32_t> visualMap_;
  std::vector<std::int32_t> visualOrder_;  // logical index of each character of a line, left to right
  std::vector<float> pens_;                // pen before each character of a line
  std::vector<TextSubMesh> spare_;
};

}  // namespace quillora
