/*
 * Turns UTF-8 text, a font and a rectangle into line records, character records and a quad for
 * each visible glyph. Run decodes the text and calls Shape when text, font or style differ from
 * the last call; Place, BreakLines and the quad building run each time, as they depend on size,
 * spacing and rectangle. Shape gives a character its kind, its slot (an index into slots_, the
 * faces in use, with the label's own font at 0) and its direction level, then has HarfBuzz shape
 * the runs. The working arrays are indexed by code point, so one index names the same character at
 * each stage. Slots map one to one to sub-meshes.
 */
#include "engine/text/text_layout.h"

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/text/font_library.h"
#include "engine/text/utf8.h"

namespace quillora {
namespace {

// Ligatures would give several characters one glyph; kerning and marks stay on.
const hb_feature_t kFeatures[] = {
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

// The shear FreeType uses for oblique synthesis (0x0366A in 16.16 fixed point).
constexpr float kItalicShear = 0x0366A / 65536.0f;
// Synthesised bold grows boxes and advances by this part of the em, as FreeType's emboldening does.
constexpr float kBoldStrength = 1.0f / 24.0f;
// Tab advance in spaces.
constexpr float kTabSpaces = 4.0f;
// Characters HarfBuzz sees on either side of a run (it looks at no more than five).
constexpr std::size_t kContext = 8;
// Slack when a line is compared with the width it must fit, so a text measured to fit exactly does.
constexpr float kFitSlack = 1e-3f;

// The no-break spaces U+00A0, U+2007 and U+202F are left out on purpose: they become Kind::Glyph,
// so a line does not wrap at them.
bool IsBreakingSpace(char32_t c) {
  return c == 0x20 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x205F ||
         c == 0x3000;
}

// Characters that normally draw nothing. SlotFor leaves them with the label's font when it lacks
// them, as a search for a fallback would cut a run in two for something invisible.
bool IsDefaultIgnorable(char32_t c) {
  return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) ||
         (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) ||
         (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

bool IsMark(char32_t c) {
  const hb_unicode_general_category_t category =
      hb_unicode_general_category(hb_unicode_funcs_get_default(), static_cast<hb_codepoint_t>(c));
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Settings far past any screen are held to these, so that no sum or product of them overflows into an
// infinity: a label always lays out finite positions, whatever its settings say.
constexpr float kMaxLength = 1e8f;    // rectangle corners, margins and outline widths, in pixels
constexpr float kMaxSpacing = 1e5f;   // spacings, in hundredths of an em
// The largest spacing at this size is 1e5 * 1e6 * 0.01 = 1e9 pixels a character, far below a
// float's limit of about 3.4e38 even when summed over a long text.
constexpr float kMaxFontSize = 1e6f;  // pixels to the em

// The value held into -limit..limit; 0 for a value that is not finite.
float Bounded(float value, float limit) {
  // The finite test comes first because std::clamp is not meant for NaN, whose comparisons are all
  // false. An infinity gives 0 too, not the limit.
  return std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.0f;
}

RgbaColour32 Multiply(const RgbaColour& a, const RgbaColour& b) {
  // Multiplied as floats and converted once, so the product is not rounded twice.
  return RgbaColour32(RgbaColour{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a});
}

// Clearing keeps the vectors' capacity for the next layout. Both position arrays are emptied
// together because Run numbers the vertices of both by the size of one.
void ClearSubMesh(TextSubMesh& sub) {
  sub.positions.clear();
  sub.mesh.positions.clear();
  sub.mesh.colours.clear();
  sub.mesh.uv0.clear();
  sub.mesh.indices.clear();
  sub.mesh.glyphs.clear();
}

}  // namespace

// The font library is borrowed, and null means no fallbacks. ubidi_open returns null when it runs
// out of memory; ResolveLevels then leaves the text left to right.
TextLayout::TextLayout(FontLibrary* fallbacks)
    : fallbacks_(fallbacks), buffer_(hb_buffer_create()), bidi_(ubidi_open()), lineBidi_(ubidi_open()) {}

TextLayout::~TextLayout() {
  hb_buffer_destroy(buffer_);
  // The line object can share the paragraph object's data, so it is closed first.
  if (lineBidi_ != nullptr) ubidi_close(lineBidi_);
  if (bidi_ != nullptr) ubidi_close(bidi_);
}

void TextLayout::ResolveLevels() {
  const std::size_t n = codepoints_.size();
  // Reset before the early returns below, each of which thereby leaves level 0 and plain text
  // order. Even levels run left to right, odd ones right to left.
  for (Shaped& s : shaped_) s.level = 0;
  bidiValid_ = false;
  utf16_.clear();
  unitStart_.clear();
  unitOwner_.clear();
  if (bidi_ == nullptr || lineBidi_ == nullptr || n == 0) return;
  // ICU works in UTF-16, so two tables translate. For "a", U+1F600, "b" the units are 0061 D83D
  // DE00 0062, unitStart_ is 0, 1, 3, 4 and unitOwner_ is 0, 1, 1, 2.
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t c = codepoints_[i];
    unitStart_.push_back(static_cast<std::int32_t>(utf16_.size()));
    if (c >= 0x10000) {
      utf16_.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      utf16_.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      unitOwner_.push_back(static_cast<std::int32_t>(i));
    } else {
      utf16_.push_back(static_cast<char16_t>(c));
    }
    unitOwner_.push_back(static_cast<std::int32_t>(i));
  }
  // One entry past the last character, so that OrderLine can read the end of a line that reaches
  // the end of the text.
  unitStart_.push_back(static_cast<std::int32_t>(utf16_.size()));
  if (utf16_.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return;
  UErrorCode status = U_ZERO_ERROR;
  // Each paragraph takes its direction from its first strong character, left to right without one.
  ubidi_setPara(bidi_, reinterpret_cast<const UChar*>(utf16_.data()),
                static_cast<std::int32_t>(utf16_.size()), UBIDI_DEFAULT_LTR, nullptr, &status);
  if (U_FAILURE(status)) return;
  const UBiDiLevel* levels = ubidi_getLevels(bidi_, &status);
  if (U_FAILURE(status) || levels == nullptr) return;
  for (std::size_t i = 0; i < n; ++i) shaped_[i].level = levels[unitStart_[i]];
  // ICU keeps a pointer to utf16_, not a copy, so utf16_ must stay untouched until the next call
  // here: OrderLine goes on using bidi_ for later layouts of the same shaped text.
  bidiValid_ = true;
}

// Fills visualOrder_ with the line's characters from left to right. Two Latin letters followed by
// two Hebrew ones, levels 0 0 1 1, give 0, 1, 3, 2. An ICU error gives text order.
void TextLayout::OrderLine(const Line& line) {
  visualOrder_.clear();
  const auto logical = [&] {
    for (std::int32_t i = line.first; i <= line.last; ++i) visualOrder_.push_back(i);
  };
  if (!bidiValid_) return logical();
  const std::int32_t start = unitStart_[static_cast<std::size_t>(line.first)];
  const std::int32_t limit = unitStart_[static_cast<std::size_t>(line.last) + 1];
  UErrorCode status = U_ZERO_ERROR;
  // The line's own pass puts the spaces at a wrap at the paragraph's end side, as the algorithm says.
  ubidi_setLine(bidi_, start, limit, lineBidi_, &status);
  if (U_FAILURE(status)) return logical();
  // The map has an entry per UTF-16 unit, counted from the start of the line, hence start + unit
  // below.
  visualMap_.resize(static_cast<std::size_t>(limit - start));
  ubidi_getVisualMap(lineBidi_, visualMap_.data(), &status);
  if (U_FAILURE(status)) return logical();
  for (const std::int32_t unit : visualMap_) {
    if (unit < 0) continue;
    const std::int32_t character = unitOwner_[static_cast<std::size_t>(start + unit)];
    // Both halves of a surrogate pair name the same character.
    if (visualOrder_.empty() || visualOrder_.back() != character) visualOrder_.push_back(character);
  }
  if (visualOrder_.size() != static_cast<std::size_t>(line.last - line.first + 1)) logical();
}

// Must be called in text order, since it reads the kind and slot already decided for the character
// before. The tests run from narrow to general: marks, emoji sequences, single emoji, the label's
// font, then the other fallbacks.
std::uint16_t TextLayout::SlotFor(std::size_t index, FontStyle style) {
  const char32_t c = codepoints_[index];
  FontFace& primary = *slots_[0].face;
  // A mark stays with its base when the base's face has it, so it is shaped (and placed) with it.
  if (index > 0 && shaped_[index - 1].kind == Kind::Glyph && shaped_[index - 1].slot != 0 && IsMark(c) &&
      slots_[shaped_[index - 1].slot].face->HasCharacter(c)) {
    // Holds even when the label's font has the mark itself: another slot would end the run, and
    // HarfBuzz could not place the mark on its base.
    return shaped_[index - 1].slot;
  }
  // The joiner, variation selector and tone modifier of an emoji sequence stay with the emoji before them,
  // so the sequence is shaped as one.
  if (index > 0 && shaped_[index - 1].kind == Kind::Glyph && shaped_[index - 1].slot != 0 &&
      slots_[shaped_[index - 1].slot].face->colourBitmaps() &&
      (c == 0x200D || c == 0xFE0F || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_MODIFIER) ||
       u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_REGIONAL_INDICATOR) ||
       (codepoints_[index - 1] == 0x200D && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI))) &&
      slots_[shaped_[index - 1].slot].face->HasCharacter(c)) {
    // A thumbs-up and its tone modifier thus share a slot and reach ShapeRun together, where one
    // glyph can stand for both.
    return shaped_[index - 1].slot;
  }
  if (fallbacks_ != nullptr && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_PRESENTATION) &&
      !primary.colourBitmaps()) {
    // Without an emoji font, or without this character in it, control falls through and a plain
    // glyph in the label's font will do.
    if (Font* emoji = fallbacks_->EmojiFont(); emoji != nullptr && emoji->regularFace().HasCharacter(c)) {
      return SlotOf(emoji, emoji->Select(FontStyle::Normal));
    }
  }
  if (fallbacks_ == nullptr || primary.HasCharacter(c) || IsDefaultIgnorable(c)) return 0;
  Font* fallback = fallbacks_->FallbackFor(c, primary);
  // With no fallback the character stays in slot 0 and is shaped with the label's font, though
  // that font lacks it.
  if (fallback == nullptr) return 0;
  Font::Selection selection = fallback->Select(style);
  // A family's bold or italic face may cover fewer characters than its regular one; the regular
  // face then serves, with the style synthesised.
  if (!selection.face->HasCharacter(c)) {
    selection = {&fallback->regularFace(), HasStyle(style, FontStyle::Bold),
                 HasStyle(style, FontStyle::Italic)};
  }
  return SlotOf(fallback, selection);
}

std::uint16_t TextLayout::SlotOf(Font* font, const Font::Selection& selection) {
  // Starts at 1 because slot 0 stands for the label's own font. Reusing a slot keeps all glyphs of
  // one fallback face in one sub-mesh.
  for (std::size_t s = 1; s < slots_.size(); ++s) {
    if (slots_[s].face == selection.face) return static_cast<std::uint16_t>(s);
  }
  // Slot numbers have 16 bits; once they run out, further faces give way to the label's own font.
  if (slots_.size() >= std::numeric_limits<std::uint16_t>::max()) return 0;
  slots_.push_back({font, selection.face, selection.syntheticBold, selection.syntheticItalic});
  return static_cast<std::uint16_t>(slots_.size() - 1);
}

// One glyph per character straight from the face, without kerning or offsets. ShapeRun uses it
// wherever glyphs and characters cannot be paired; an empty range does nothing. Advances are in
// font units.
void TextLayout::ShapeNominal(std::size_t start, std::size_t end) {
  for (std::size_t i = start; i < end; ++i) {
    Shaped& s = shaped_[i];
    FontFace& face = *slots_[s.slot].face;
    s.glyph = face.GlyphIndex(codepoints_[i]);
    s.advance = face.Metrics(s.glyph).advance;
    s.xOffset = 0;
    s.yOffset = 0;
  }
}

// Needs a range that is not empty and shares one slot and one level, as only the first character's
// are read. Afterwards a character has a glyph of its own or is Merged into an earlier one.
void TextLayout::ShapeRun(std::size_t start, std::size_t end) {
  FontFace& face = *slots_[shaped_[start].slot].face;
  const bool rightToLeft = (shaped_[start].level & 1) != 0;
  hb_buffer_clear_contents(buffer_);
  hb_buffer_set_direction(buffer_, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  // Keeps cluster numbers in order and gives marks their own cluster instead of their base's,
  // which the pairing below relies on.
  hb_buffer_set_cluster_level(buffer_, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  // A few characters either side go in as context; clusters come back as indices from `from`.
  const std::size_t from = start > kContext ? start - kContext : 0;
  // For the run 20..25 in a text of 40, from is 12 and to is 33: the item offset is 8, and a glyph
  // with cluster 8 belongs to character 20.
  const std::size_t to = std::min(codepoints_.size(), end + kContext);
  hb_buffer_add_codepoints(buffer_, reinterpret_cast<const hb_codepoint_t*>(codepoints_.data() + from),
                           static_cast<int>(to - from), static_cast<unsigned>(start - from),
                           static_cast<int>(end - start));
  // Fills in what is still unset, the script and language; the direction set above stays.
  hb_buffer_guess_segment_properties(buffer_);
  hb_shape(face.shaper(), buffer_, kFeatures, static_cast<unsigned>(std::size(kFeatures)));
  // Right-to-left glyphs come out in display order; in text order they pair with the characters.
  if (rightToLeft) hb_buffer_reverse(buffer_);

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &count);
  std::size_t covered = start;
  unsigned g = 0;
  // Each pass takes one cluster: glyphs g..next and characters cluster..clusterEnd, ends excluded.
  // If three characters come back as clusters 0 and 2, the first glyph covers characters 0 and 1
  // and the second covers character 2.
  while (g < count) {
    const std::size_t cluster = from + infos[g].cluster;
    unsigned next = g;
    while (next < count && infos[next].cluster == infos[g].cluster) ++next;
    const std::size_t clusterEnd = next < count ? from + infos[next].cluster : end;
    if (cluster < covered || clusterEnd <= cluster || clusterEnd > end) {
      break;  // not the monotone order asked for; the rest goes unshaped
    }
    // Only the first cluster can leave a gap here, since a clusterEnd is where the next cluster
    // starts.
    ShapeNominal(covered, cluster);
    // Equal counts pair off in text order, so a character keeps a glyph and a quad of its own.
    if (clusterEnd - cluster == next - g) {
      for (std::size_t k = 0; k < clusterEnd - cluster; ++k) {
        Shaped& s = shaped_[cluster + k];
        s.glyph = infos[g + k].codepoint;
        s.advance = positions[g + k].x_advance;
        s.xOffset = positions[g + k].x_offset;
        s.yOffset = positions[g + k].y_offset;
      }
    } else if ((rightToLeft || face.colourBitmaps()) && next - g == 1) {
      // A required ligature, or an emoji sequence (a flag, a tone, people joined): the first character
      // draws it, the rest have no glyph of their own.
      Shaped& s = shaped_[cluster];
      s.glyph = infos[g].codepoint;
      s.advance = positions[g].x_advance;
      s.xOffset = positions[g].x_offset;
      s.yOffset = positions[g].y_offset;
      for (std::size_t k = cluster + 1; k < clusterEnd; ++k) {
        shaped_[k].kind = Kind::Merged;
        shaped_[k].glyph = 0;
        shaped_[k].advance = 0;
      }
    } else {
      // Other mismatches, such as one character split into two glyphs, fall back to a plain glyph
      // per character and lose the shaping for that cluster.
      ShapeNominal(cluster, clusterEnd);
    }
    covered = clusterEnd;
    g = next;
  }
  // Covers the rest after an early break, and the whole run when HarfBuzz returned no glyphs.
  ShapeNominal(covered, end);
}

void TextLayout::Shape(Font& font, FontStyle style) {
  const std::size_t n = codepoints_.size();
  const Font::Selection primary = font.Select(style);
  slots_.clear();
  // Slot 0 has to exist before SlotFor is called, which reads its face.
  slots_.push_back({&font, primary.face, primary.syntheticBold, primary.syntheticItalic});
  shaped_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    // In "\r\n" the '\r' becomes a control character and the '\n' breaks the line, so the pair
    // breaks once; a '\r' alone breaks by itself.
    const char32_t c = codepoints_[i];
    Shaped& s = shaped_[i];
    s = Shaped{};
    if (c == '\n' || c == 0x0085 || c == 0x2028 || c == 0x2029 ||
        (c == '\r' && (i + 1 == n || codepoints_[i + 1] != '\n'))) {
      s.kind = Kind::LineBreak;
    } else if (c == '\t') {
      s.kind = Kind::Tab;
    } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      s.kind = Kind::Control;  // includes the '\r' of "\r\n"
    } else {
      s.kind = IsBreakingSpace(c) ? Kind::Space : Kind::Glyph;
      s.slot = SlotFor(i, style);
    }
  }
  // Runs after the loop above, which resets each Shaped and its level, and before the runs are
  // cut, which end where the level changes.
  ResolveLevels();
  // Runs of shapeable characters with one face and direction, never across a line break, tab or control
  // character.
  std::size_t i = 0;
  while (i < n) {
    if (shaped_[i].kind != Kind::Glyph && shaped_[i].kind != Kind::Space) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < n && (shaped_[end].kind == Kind::Glyph || shaped_[end].kind == Kind::Space) &&
           shaped_[end].slot == shaped_[i].slot && shaped_[end].level == shaped_[i].level) {
      ++end;
    }
    ShapeRun(i, end);
    i = end;
  }
}

// Turns font units into pixels: an advance of 1024 in a face with 2048 units to the em is 16
// pixels at size 32. Boxes are relative to the pen and the baseline, with y upwards.
void TextLayout::Place(const TextLayoutInput& input, float size) {
  const std::size_t n = codepoints_.size();
  placed_.resize(n);
  const float em = size;
  // In hundredths of an em: a setting of 10 at size 32 adds 3.2 pixels after a character.
  const float characterSpacing = Bounded(input.characterSpacing, kMaxSpacing) * em * 0.01f;
  const float wordSpacing = Bounded(input.wordSpacing, kMaxSpacing) * em * 0.01f;
  const float bold = em * kBoldStrength;
  FontFace& primary = *slots_[0].face;
  const float primaryScale = size / static_cast<float>(primary.unitsPerEm());
  const float spaceAdvance =
      static_cast<float>(primary.Metrics(primary.GlyphIndex(' ')).advance) * primaryScale;
  // A tab is a fixed advance, not a stop at a column. A quarter em stands in for a space that has
  // no width.
  const float tab = (spaceAdvance > 0.0f ? spaceAdvance : em * 0.25f) * kTabSpaces;
  for (std::size_t i = 0; i < n; ++i) {
    const Shaped& s = shaped_[i];
    Placed& p = placed_[i];
    p = Placed{};
    switch (s.kind) {
      case Kind::LineBreak:
      case Kind::Control:
      case Kind::Merged:
        // Merged characters get no spacing either, so a flag made of two characters is spaced as
        // one.
        break;
      case Kind::Tab:
        p.advance = tab + characterSpacing;
        break;
      case Kind::Glyph:
      case Kind::Space: {
        const Slot& slot = slots_[s.slot];
        // Faces differ in units to the em, so each slot needs its own scale to come out at the
        // same size.
        const float scale = size / static_cast<float>(slot.face->unitsPerEm());
        const GlyphMetrics& m = slot.face->Metrics(s.glyph);
        // At size 48 synthetic bold adds 2 pixels to the advance, the width and the height.
        const float grow = slot.syntheticBold ? bold : 0.0f;
        p.advance = static_cast<float>(s.advance) * scale + grow + characterSpacing;
        if (s.kind == Kind::Space) {
          p.advance += wordSpacing;
          break;
        }
        // A glyph without an outline, such as a no-break space, keeps its advance but gets no
        // quad.
        if (m.width <= 0 || m.height <= 0) break;
        p.left = static_cast<float>(s.xOffset + m.bearingX) * scale;
        p.right = p.left + static_cast<float>(m.width) * scale + grow;
        p.top = static_cast<float>(s.yOffset + m.bearingY) * scale;
        p.bottom = p.top - static_cast<float>(m.height) * scale;
        // Added after the bottom was derived from the top, so the box grows upwards and its lower
        // edge stays put.
        p.top += grow;
        // At size 0 the box collapses and is not visible, which also keeps Run from dividing by a
        // zero height.
        p.visible = p.right > p.left && p.top > p.bottom;
        break;
      }
    }
  }
}

// Fills each line greedily. Lines are inclusive ranges that follow each other without gaps, and a
// break character belongs to the line it ends. Empty text gives no lines, and "a\n" gives one, not
// two.
void TextLayout::BreakLines(float maxWidth, bool wrap) {
  lines_.clear();
  const auto n = static_cast<std::int32_t>(codepoints_.size());
  std::int32_t i = 0;
  while (i < n) {
    const std::int32_t first = i;
    float x = 0.0f;
    std::int32_t lastBreak = -1;  // last space after some content on this line
    bool content = false;
    std::int32_t last = n - 1;
    std::int32_t next = n;
    bool wrapped = false;
    for (std::int32_t j = first; j < n; ++j) {
      const Kind kind = shaped_[static_cast<std::size_t>(j)].kind;
      const float advance = placed_[static_cast<std::size_t>(j)].advance;
      if (kind == Kind::LineBreak) {
        last = j;
        next = j + 1;
        break;
      }
      if (kind == Kind::Space || kind == Kind::Tab) {
        // Spaces hang past the edge: they never force a wrap.
        x += advance;
        // Spaces before any glyph are no place to break, or a line could consist of nothing but
        // spaces.
        if (content) lastBreak = j;
        continue;
      }
      const float right = x + advance;
      // Requiring content means a line takes at least one character however narrow the area, so
      // the outer loop moves on. With a width of 50 and advances of 10, "abc def" overflows at "e"
      // and splits into "abc " and "def".
      if (wrap && content && right - maxWidth > kFitSlack) {
        if (lastBreak >= 0) {
          last = lastBreak;
          next = lastBreak + 1;
        } else {
          last = j - 1;  // a word longer than the line breaks inside
          next = j;
        }
        wrapped = true;
        break;
      }
      x = right;
      if (kind == Kind::Glyph) content = true;
    }
    lines_.push_back({first, last, wrapped});
    i = next;
  }
}

void TextLayout::SetSubMeshCount(TextGeometry& out, std::size_t count) {
  // Sub-meshes no longer needed keep their storage here for the next text that needs them.
  while (out.subMeshes.size() > count) {
    spare_.push_back(std::move(out.subMeshes.back()));
    out.subMeshes.pop_back();
  }
  while (out.subMeshes.size() < count) {
    if (spare_.empty()) {
      out.subMeshes.emplace_back();
    } else {
      // A spare still holds its old vertices, so Run clears each sub-mesh before filling it.
      out.subMeshes.push_back(std::move(spare_.back()));
      spare_.pop_back();
    }
  }
}

// Returns false when there is no font, leaving out without characters, lines or sub-meshes.
bool TextLayout::Run(const TextLayoutInput& input, TextGeometry& out) {
  out.characterCount = 0;
  out.characters.clear();
  out.lines.clear();
  out.bounds = TextBounds{};
  if (input.font == nullptr) {
    SetSubMeshCount(out, 0);
    return false;
  }
  codepoints_.clear();
  DecodeUtf8(input.text, codepoints_);
  // The id is compared as well as the pointer, because a new font may get the address of a freed
  // one. Size and spacing are not part of the key: shaping results are in font units.
  if (!(shapedValid_ && shapedFont_ == input.font && shapedFontId_ == input.font->id() &&
        shapedStyle_ == input.style && shapedCodepoints_ == codepoints_)) {
    Shape(*input.font, input.style);
    shapedCodepoints_ = codepoints_;
    shapedFont_ = input.font;
    shapedFontId_ = input.font->id();
    shapedStyle_ = input.style;
    shapedValid_ = true;
  }

  // A negative or NaN size fails the comparison and an infinite one is turned to 0 by Bounded.
  // Size 0 still yields records and lines, but no quads.
  const float size = input.size > 0.0f ? Bounded(input.size, kMaxFontSize) : 0.0f;
  Place(input, size);

  const Rectangle2D rect{Bounded(input.rect.x, kMaxLength), Bounded(input.rect.y, kMaxLength),
                         Bounded(input.rect.width, kMaxLength), Bounded(input.rect.height, kMaxLength)};
  const float areaLeft = rect.x + Bounded(input.margins.x, kMaxLength);
  const float areaRight = rect.xMax() - Bounded(input.margins.z, kMaxLength);
  const float areaTop = rect.yMax() - Bounded(input.margins.y, kMaxLength);
  // Negative when the margins are wider than the rectangle; wrapping then still puts a glyph on
  // each line.
  const float maxWidth = areaRight - areaLeft;
  BreakLines(maxWidth, input.wordWrap);

  // One sub-mesh per slot, even one that stays empty, so that a record's subMeshIndex is simply
  // its slot.
  SetSubMeshCount(out, slots_.size());
  for (std::size_t k = 0; k < slots_.size(); ++k) {
    TextSubMesh& sub = out.subMeshes[k];
    ClearSubMesh(sub);
    sub.material = TextMaterial{slots_[k].font,
                                slots_[k].face,
                                input.style,
                                slots_[k].syntheticBold,
                                slots_[k].syntheticItalic,
                                input.outlineColour,
                                Bounded(input.outlineWidth, kMaxLength)};
  }

  // The order matches the corners of a quad below: bottom left, top left, top right, bottom right.
  const std::array<RgbaColour32, 4> colours = {
      Multiply(input.colour, input.cornerColours[0]), Multiply(input.colour, input.cornerColours[1]),
      Multiply(input.colour, input.cornerColours[2]), Multiply(input.colour, input.cornerColours[3])};
  const FontFace& primary = *slots_[0].face;
  const float primaryScale = size / static_cast<float>(primary.unitsPerEm());
  // Taken from the label's own font, so baselines stay evenly spaced whatever fallback faces a
  // line uses.
  const float lineHeight = static_cast<float>(primary.lineHeight()) * primaryScale +
                           Bounded(input.lineSpacing, kMaxSpacing) * size * 0.01f;
  float baseline = areaTop - static_cast<float>(primary.ascender()) * primaryScale;

  const std::size_t n = codepoints_.size();
  out.characterCount = static_cast<std::int32_t>(n);
  out.characters.resize(n);
  // Reversed limits, so that the first vertex replaces both; they are not used unless something
  // was visible.
  Vector3D low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 0.0f};
  Vector3D high{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 0.0f};
  bool anyVisible = false;

  for (std::size_t li = 0; li < lines_.size(); ++li) {
    const Line& line = lines_[li];
    const auto first = static_cast<std::size_t>(line.first);
    const auto last = static_cast<std::size_t>(line.last);
    // The line's width ends at its last character that is not a space, tab or break.
    std::size_t end = last + 1;
    while (end > first && shaped_[end - 1].kind != Kind::Glyph) --end;
    float width = 0.0f;
    std::int32_t innerSpaces = 0;
    for (std::size_t i = first; i < end; ++i) {
      width += placed_[i].advance;
      if (shaped_[i].kind == Kind::Space) ++innerSpaces;
    }
    float offset = 0.0f;
    float stretch = 0.0f;
    if (std::isfinite(maxWidth)) {
      switch (input.alignment) {
        case TextAlignment::Left:
          break;
        case TextAlignment::Centre:
          // Negative when the line is too wide: 120 in an area of 100 gives -10, so it sticks out
          // equally on both sides.
          offset = (maxWidth - width) * 0.5f;
          break;
        case TextAlignment::Right:
          offset = maxWidth - width;
          break;
        case TextAlignment::Justified:
          // A paragraph's last line is not wrapped and stays at the left. With 20 pixels to spare
          // and 4 inner spaces, each space grows by 5.
          if (line.wrapped && innerSpaces > 0 && maxWidth > width) {
            stretch = (maxWidth - width) / static_cast<float>(innerSpaces);
          }
          break;
      }
    }
    const float lineLeft = areaLeft + offset;
    // Pens go left to right in display order; records and quads stay in text order.
    OrderLine(line);
    // Indexed by position in the line, so pens found in display order can be read back in text
    // order.
    pens_.resize(last - first + 1);
    float pen = lineLeft;
    for (const std::int32_t shown : visualOrder_) {
      const auto i = static_cast<std::size_t>(shown);
      pens_[i - first] = pen;
      pen += placed_[i].advance;
      if (stretch > 0.0f && shaped_[i].kind == Kind::Space && i < end) pen += stretch;
    }
    for (std::size_t i = first; i <= last; ++i) {
      const Placed& p = placed_[i];
      const Shaped& s = shaped_[i];
      CharacterRecord& record = out.characters[i];
      record = CharacterRecord{};
      record.character = codepoints_[i];
      record.subMeshIndex = s.slot;
      record.lineIndex = static_cast<std::int32_t>(li);
      record.baseline = baseline;
      pen = pens_[i - first];
      record.penBefore = pen;
      if (p.visible) {
        TextSubMesh& sub = out.subMeshes[s.slot];
        // The shear pivots on the baseline: a point 20 pixels above it moves about 4.25 pixels
        // right, one below it moves left.
        const float shear = slots_[s.slot].syntheticItalic ? kItalicShear : 0.0f;
        const float x0 = pen + p.left;
        const float x1 = pen + p.right;
        const float y0 = baseline + p.bottom;
        const float y1 = baseline + p.top;
        const Vector3D corners[4] = {{x0 + shear * p.bottom, y0, 0.0f},
                                     {x0 + shear * p.top, y1, 0.0f},
                                     {x1 + shear * p.top, y1, 0.0f},
                                     {x1 + shear * p.bottom, y0, 0.0f}};
        // Coordinates span each quad's own box from 0 to 1, and mesh.glyphs records one glyph
        // index per quad.
        const Vector4D uvs[4] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}};
        // Read before the corners are added, so it is this quad's first vertex, counted within its
        // sub-mesh.
        const auto vi = static_cast<std::uint32_t>(sub.positions.size());
        for (int c = 0; c < 4; ++c) {
          sub.positions.push_back(corners[c]);
          sub.mesh.positions.push_back(corners[c]);
          sub.mesh.colours.push_back(colours[static_cast<std::size_t>(c)]);
          sub.mesh.uv0.push_back(uvs[c]);
          low.x = std::min(low.x, corners[c].x);
          low.y = std::min(low.y, corners[c].y);
          high.x = std::max(high.x, corners[c].x);
          high.y = std::max(high.y, corners[c].y);
        }
        // Two triangles share the diagonal from bottom left to top right; the second quad of a
        // sub-mesh gets 4, 5, 6, 6, 7, 4.
        for (const std::uint32_t corner : {0u, 1u, 2u, 2u, 3u, 0u}) sub.mesh.indices.push_back(vi + corner);
        sub.mesh.glyphs.push_back(s.glyph);
        record.visible = true;
        record.vertexIndex = static_cast<std::int32_t>(vi);
        record.aspectRatio = (p.right - p.left) / (p.top - p.bottom);
        anyVisible = true;
      }
      pen += p.advance;
      // Must match the stretch added when the pens were found, or penAfter would not meet the pen
      // of the character shown next.
      if (stretch > 0.0f && s.kind == Kind::Space && i < end) pen += stretch;
      record.penAfter = pen;
    }
    // The width leaves out trailing spaces but includes the stretch, so a justified line reports
    // the full width.
    out.lines.push_back(LineRecord{line.first, line.last, baseline, lineLeft,
                                   width + stretch * static_cast<float>(innerSpaces)});
    baseline -= lineHeight;
  }

  // The bounds enclose the quads, not the advances, so text made only of spaces keeps the default
  // bounds.
  if (anyVisible) {
    out.bounds.center = (low + high) * 0.5f;
    out.bounds.extents = (high - low) * 0.5f;
    out.bounds.center.z = 0.0f;
    out.bounds.extents.z = 0.0f;
  }
  return true;
}

}  // namespace quillora
