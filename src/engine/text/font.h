#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text_geometry.h"

// FreeType and HarfBuzz stay out of our headers: callers see only these opaque handles.
struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace quillora {

// Why a font file could not be used. The message names the file and what is wrong with it.
enum class FontErrorKind {
  NotFound,         // no such file, or a shipped family that fontconfig does not have
  NotARegularFile,  // a directory, a device, ...
  Empty,
  TooLarge,       // over the size limit, checked before anything is read
  ReadFailed,     // permission denied, I/O error, file shrank while read
  NotAFont,       // no TrueType/OpenType signature, or FreeType refuses it
  Truncated,      // a table lies past the end of the file
  Unsupported,    // a real font we cannot lay out: no outlines, no Unicode character map
  LibraryFailed,  // FreeType itself could not start
};

struct FontError {
  FontErrorKind kind = FontErrorKind::NotAFont;
  std::string path;
  std::string message;
};

// Files larger than this are refused before they are read: no real TrueType or OpenType font a user
// would pick comes near it, and a picked file is untrusted input.
inline constexpr std::uintmax_t kMaxFontFileBytes = 64u * 1024u * 1024u;

// Owns the FreeType library; every face keeps it alive.
class FreeTypeLibrary {
 public:
  // Null, with `error` set, when FreeType cannot start.
  static std::shared_ptr<FreeTypeLibrary> Create(FontError* error);
  ~FreeTypeLibrary();
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

  FT_LibraryRec_* handle() const { return library_; }

 private:
  explicit FreeTypeLibrary(FT_LibraryRec_* library) : library_(library) {}
  FT_LibraryRec_* library_;
};

// Outline box and advance of one glyph, in font units, unhinted.
struct GlyphMetrics {
  std::int32_t bearingX = 0;  // left edge of the box from the pen
  std::int32_t bearingY = 0;  // top edge of the box above the baseline
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t advance = 0;
};

// One face of a font file: FreeType for outlines and metrics, HarfBuzz (scaled to font units, so one
// shaping result serves every size) for positions. Main thread only.
class FontFace {
 public:
  // Reads and checks the file, then opens face `faceIndex` of it. Null, with `error` set, on failure.
  static std::unique_ptr<FontFace> Load(std::shared_ptr<FreeTypeLibrary> library,
                                        const std::filesystem::path& path, int faceIndex, FontError* error,
                                        std::uintmax_t maxBytes = kMaxFontFileBytes);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& path() const { return path_; }
  const std::string& familyName() const { return familyName_; }
  const std::string& styleName() const { return styleName_; }
  bool bold() const { return bold_; }
  bool italic() const { return italic_; }

  std::int32_t unitsPerEm() const { return unitsPerEm_; }
  std::int32_t ascender() const { return ascender_; }
  std::int32_t descender() const { return descender_; }  // negative below the baseline
  std::int32_t lineHeight() const { return lineHeight_; }

  // The glyph the font's Unicode map gives, or 0 (the missing-glyph box) when it has none.
  std::uint32_t GlyphIndex(char32_t character) const;
  bool HasCharacter(char32_t character) const { return GlyphIndex(character) != 0; }

  // Loaded once per glyph, then served from the cache. A glyph FreeType cannot load counts as empty.
  const GlyphMetrics& Metrics(std::uint32_t glyph);

  // A colour emoji face whose glyphs are pictures at a fixed size (strikePixels() to the em) rather than
  // outlines; its metrics are those pictures' boxes in font units.
  bool colourBitmaps() const { return strikePixels_ > 0; }
  std::int32_t strikePixels() const { return strikePixels_; }

  hb_font_t* shaper() const { return shaper_; }
  // The FreeType face, for the renderer's glyph rasters. Loading a glyph into it only replaces its glyph
  // slot: Metrics loads unscaled and shaping reads the file through HarfBuzz, so neither depends on it.
  FT_FaceRec_* freeTypeFace() const { return face_; }

 private:
  FontFace() = default;

  std::shared_ptr<FreeTypeLibrary> library_;
  std::vector<unsigned char> data_;  // FreeType and HarfBuzz both read the file from here
  FT_FaceRec_* face_ = nullptr;
  hb_font_t* shaper_ = nullptr;
  std::string path_;
  std::string familyName_;
  std::string styleName_;
  bool bold_ = false;
  bool italic_ = false;
  std::int32_t unitsPerEm_ = 0;
  std::int32_t ascender_ = 0;
  std::int32_t descender_ = 0;
  std::int32_t lineHeight_ = 0;
  std::int32_t strikePixels_ = 0;
  std::unordered_map<std::uint32_t, GlyphMetrics> metrics_;
};

// A font as a label uses it: a family of up to four faces (regular, bold, italic, bold italic). A font
// made from one file has just that face and synthesises the styles it lacks.
class Font {
 public:
  struct Selection {
    FontFace* face = nullptr;
    bool syntheticBold = false;
    bool syntheticItalic = false;
  };

  // `regular` must not be null; the other faces may be.
  Font(std::uint64_t id, std::unique_ptr<FontFace> regular, std::unique_ptr<FontFace> bold,
       std::unique_ptr<FontFace> italic, std::unique_ptr<FontFace> boldItalic);

  // Unique among the fonts of one library, so a layout can tell a new font from a dead one at the
  // same address.
  std::uint64_t id() const { return id_; }
  const std::string& familyName() const { return faces_[0]->familyName(); }
  FontFace& regularFace() const { return *faces_[0]; }
  bool HasFace(FontStyle style) const { return faces_[static_cast<std::size_t>(style)] != nullptr; }

  // The closest face for a style and what the renderer must synthesise on it.
  Selection Select(FontStyle style) const;

 private:
  std::uint64_t id_;
  std::array<std::unique_ptr<FontFace>, 4> faces_;  // indexed by the FontStyle bits
};

// A font or the reason there is none.
struct FontLoadResult {
  std::shared_ptr<Font> font;
  std::optional<FontError> error;

  explicit operator bool() const { return font != nullptr; }
};

}  // namespace quillora
