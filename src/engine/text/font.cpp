/*
 * Turns a font file into a face that can be measured and shaped, and picks the face of a family
 * that suits a style. Loading reads the whole file into memory, checks its table directory, then
 * opens the same bytes with FreeType for metrics and with HarfBuzz for shaping; the first step
 * that fails ends it with an error and no face. Both libraries keep pointing into that buffer, so
 * it must stay unchanged until both handles are closed. Glyph metrics are filled in on demand and
 * kept in font units.
 */
#include "engine/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fmt/format.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

namespace quillora {
namespace {

// FreeType's error header is a list of macros. The definitions here make it expand into a switch
// with one case per error, and undefining its guard lets it be included again after the FreeType
// headers above. A code not in the list falls through to the last return.
const char* FreeTypeErrorText(FT_Error code) {
#undef FTERRORS_H_
#define FT_ERROR_START_LIST switch (code) {
#define FT_ERRORDEF(e, v, s) \
  case v:                    \
    return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
  return "unknown error";
}

// `what` continues a sentence that starts with the file name, as in "Font file 'a.ttf' is empty (0
// bytes)".
FontError MakeError(FontErrorKind kind, const std::string& path, std::string what) {
  return FontError{kind, path, fmt::format("Font file '{}' {}", path, what)};
}

// Font files store numbers with the high byte first: 00 01 00 00 reads as 0x00010000 on any
// machine. The caller must have checked that the bytes exist.
std::uint32_t ReadU32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t ReadU16(const unsigned char* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// Packs the letters in the order ReadU32 reads them, so a tag compares directly with a value from
// the file. The unsigned casts stop a negative char from spilling ones into the higher bytes.
constexpr std::uint32_t Tag(char a, char b, char c, char d) {
  return (std::uint32_t(static_cast<unsigned char>(a)) << 24) |
         (std::uint32_t(static_cast<unsigned char>(b)) << 16) |
         (std::uint32_t(static_cast<unsigned char>(c)) << 8) | std::uint32_t(static_cast<unsigned char>(d));
}

// Bytes outside printable ASCII become '?', so a damaged tag cannot put control characters into a
// message.
std::string TagText(std::uint32_t tag) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<char>((tag >> (24 - 8 * i)) & 0xFFu);
    text[static_cast<std::size_t>(i)] = (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return text;
}

// FreeType opens many damaged files and only fails later, glyph by glyph; checking that the table
// directory lies inside the file turns a cut-off download into one clear error up front.
std::optional<FontError> CheckSfnt(const std::vector<unsigned char>& data, int faceIndex,
                                   const std::string& path) {
  // All sums are done in 64 bits. In 32 bits an offset of 0xFFFFFFF0 plus a length of 0x20 would
  // wrap to 0x10 and pass as inside the file.
  const std::uint64_t size = data.size();
  // Twelve bytes cover either header, including the face count read at byte 8 of a collection.
  if (size < 12) {
    return MakeError(FontErrorKind::NotAFont, path,
                     fmt::format("is not a TrueType or OpenType font: only {} bytes", size));
  }
  const std::uint32_t signature = ReadU32(data.data());
  std::uint64_t directory = 0;
  if (signature == Tag('t', 't', 'c', 'f')) {
    const std::uint32_t count = ReadU32(data.data() + 8);
    if (faceIndex < 0 || static_cast<std::uint32_t>(faceIndex) >= count) {
      return MakeError(FontErrorKind::NotAFont, path,
                       fmt::format("is a font collection of {} faces and has no face {}", count, faceIndex));
    }
    // A collection lists one 4-byte offset per face after its 12-byte header: the entry of face 2
    // sits at byte 20 and needs a file of at least 24 bytes.
    const std::uint64_t entry = 12 + 4 * static_cast<std::uint64_t>(faceIndex);
    if (entry + 4 > size) {
      return MakeError(FontErrorKind::Truncated, path, "is truncated: its collection header is cut off");
    }
    directory = ReadU32(data.data() + entry);
  } else if (signature != 0x00010000u && signature != Tag('t', 'r', 'u', 'e') &&
             signature != Tag('O', 'T', 'T', 'O')) {
    return MakeError(FontErrorKind::NotAFont, path,
                     "is not a TrueType or OpenType font (its first bytes are not a font signature)");
  }
  if (directory + 12 > size) {
    return MakeError(FontErrorKind::Truncated, path, "is truncated: its table directory is cut off");
  }
  const std::uint16_t tables = ReadU16(data.data() + directory + 4);
  if (tables == 0) {
    return MakeError(FontErrorKind::NotAFont, path, "is not a usable font: it has no tables");
  }
  const std::uint64_t records = directory + 12;
  // Each table record takes 16 bytes, so 10 tables in a directory at byte 0 need 12 + 160 = 172
  // bytes. Once this holds, the loop below can read its records without further checks.
  if (records + 16 * std::uint64_t{tables} > size) {
    return MakeError(FontErrorKind::Truncated, path,
                     fmt::format("is truncated: its directory of {} tables is cut off", tables));
  }
  for (std::uint16_t t = 0; t < tables; ++t) {
    const unsigned char* record = data.data() + records + 16 * std::uint64_t{t};
    const std::uint64_t offset = ReadU32(record + 8);
    const std::uint64_t length = ReadU32(record + 12);
    // A table that ends exactly at the end of the file still fits.
    if (offset + length > size) {
      return MakeError(FontErrorKind::Truncated, path,
                       fmt::format("is truncated or damaged: table '{}' needs bytes up to {} but the file "
                                   "has {}",
                                   TagText(ReadU32(record)), offset + length, size));
    }
  }
  return std::nullopt;
}

std::optional<FontError> ReadFontFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                      std::vector<unsigned char>& data) {
  const std::string path = file.string();
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    return MakeError(FontErrorKind::NotFound, path, "does not exist");
  }
  if (std::filesystem::is_directory(status)) {
    return MakeError(FontErrorKind::NotARegularFile, path, "is a directory, not a font file");
  }
  // Settled before the file is opened, because opening a named pipe could block until something
  // writes to it.
  if (!std::filesystem::is_regular_file(status)) {
    return MakeError(FontErrorKind::NotARegularFile, path, "is not a regular file");
  }
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    return MakeError(FontErrorKind::ReadFailed, path, fmt::format("cannot be measured: {}", ec.message()));
  }
  if (size == 0) {
    return MakeError(FontErrorKind::Empty, path, "is empty (0 bytes)");
  }
  // Checked before the buffer is sized, so the limit also bounds the memory a file can claim.
  if (size > maxBytes) {
    return MakeError(FontErrorKind::TooLarge, path,
                     fmt::format("is {} bytes, over the limit of {} bytes ({} MiB) for a font file", size,
                                 maxBytes, maxBytes / (1024 * 1024)));
  }
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) {
    return MakeError(FontErrorKind::ReadFailed, path,
                     fmt::format("cannot be opened: {}", std::strerror(errno)));
  }
  data.resize(static_cast<std::size_t>(size));
  const std::size_t got = std::fread(data.data(), 1, data.size(), stream);
  // The error flag has to be taken before fclose, after which the stream may not be touched.
  const bool failed = std::ferror(stream) != 0;
  std::fclose(stream);
  // A short count without an error means the file shrank after it was measured. Bytes added since
  // then are simply not read.
  if (failed || got != data.size()) {
    return MakeError(FontErrorKind::ReadFailed, path,
                     fmt::format("could not be read completely ({} of {} bytes)", got, size));
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<FreeTypeLibrary> FreeTypeLibrary::Create(FontError* error) {
  FT_Library library = nullptr;
  if (const FT_Error code = FT_Init_FreeType(&library); code != 0) {
    if (error != nullptr) {
      *error = FontError{FontErrorKind::LibraryFailed,
                         {},
                         fmt::format("FreeType could not start: {}", FreeTypeErrorText(code))};
    }
    return nullptr;
  }
  // The constructor is private, which rules out std::make_shared.
  return std::shared_ptr<FreeTypeLibrary>(new FreeTypeLibrary(library));
}

FreeTypeLibrary::~FreeTypeLibrary() {
  // This also destroys faces still open in the library. Each FontFace shares ownership of it, so
  // this runs only after they have closed their own.
  FT_Done_FreeType(library_);
}

std::unique_ptr<FontFace> FontFace::Load(std::shared_ptr<FreeTypeLibrary> library,
                                         const std::filesystem::path& file, int faceIndex, FontError* error,
                                         std::uintmax_t maxBytes) {
  const auto fail = [error](FontError e) -> std::unique_ptr<FontFace> {
    if (error != nullptr) *error = std::move(e);
    return nullptr;
  };
  const std::string path = file.string();
  if (library == nullptr) {
    return fail(MakeError(FontErrorKind::LibraryFailed, path, "cannot be opened: FreeType is not running"));
  }
  // Built before anything can fail: each early return below destroys it, and its destructor closes
  // just the handles that were set.
  std::unique_ptr<FontFace> face(new FontFace());
  face->library_ = std::move(library);
  face->path_ = path;
  if (auto e = ReadFontFile(file, maxBytes, face->data_)) return fail(std::move(*e));
  if (auto e = CheckSfnt(face->data_, faceIndex, path)) return fail(std::move(*e));

  FT_Face ft = nullptr;
  // FreeType does not copy the buffer, so data_ must not be resized or freed while the face is
  // open.
  const FT_Error code = FT_New_Memory_Face(face->library_->handle(), face->data_.data(),
                                           static_cast<FT_Long>(face->data_.size()), faceIndex, &ft);
  if (code != 0) {
    return fail(MakeError(FontErrorKind::NotAFont, path,
                          fmt::format("is not a font FreeType can open: {}", FreeTypeErrorText(code))));
  }
  face->face_ = ft;
  // A colour emoji font may have pictures in fixed sizes only: its glyphs are drawn from its largest strike,
  // scaled. Any other font without outlines cannot be laid out at every size.
  const bool colourStrikes =
      !FT_IS_SCALABLE(ft) && FT_HAS_COLOR(ft) && FT_HAS_FIXED_SIZES(ft) && ft->num_fixed_sizes > 0;
  if (!colourStrikes && (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0)) {
    return fail(MakeError(FontErrorKind::Unsupported, path, "has no scalable outlines"));
  }
  if (colourStrikes) {
    int largest = 0;
    for (int i = 1; i < ft->num_fixed_sizes; ++i) {
      if (ft->available_sizes[i].y_ppem > ft->available_sizes[largest].y_ppem) largest = i;
    }
    // A zero pixel size is refused because strikePixels_ is a divisor later, and because a value
    // above zero is what marks the face as one of pictures.
    if (FT_Select_Size(ft, largest) != 0 || ft->size->metrics.y_ppem == 0) {
      return fail(MakeError(FontErrorKind::Unsupported, path, "has colour pictures FreeType cannot size"));
    }
    face->strikePixels_ = ft->size->metrics.y_ppem;
  }
  // GlyphIndex looks characters up in whichever map is selected here, so it depends on this call.
  if (FT_Select_Charmap(ft, FT_ENCODING_UNICODE) != 0) {
    return fail(MakeError(FontErrorKind::Unsupported, path, "has no Unicode character map"));
  }

  // The blob only borrows data_: it is read-only and has no destroy callback.
  hb_blob_t* blob =
      hb_blob_create(reinterpret_cast<const char*>(face->data_.data()),
                     static_cast<unsigned>(face->data_.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(faceIndex));
  // The HarfBuzz face holds its own reference to the blob, and the font holds one to the face.
  // Dropping ours leaves shaper_ as the one handle to destroy, but hbFace must last until its
  // units per em are read.
  hb_blob_destroy(blob);
  face->shaper_ = hb_font_create(hbFace);
  // FreeType gives a face of pictures no units per em; its advances are in the units of its head table.
  const auto unitsPerEm =
      static_cast<std::int32_t>(colourStrikes ? hb_face_get_upem(hbFace) : ft->units_per_EM);
  hb_face_destroy(hbFace);
  // HarfBuzz reads advances from the font's own tables, so shaping does not depend on the size or
  // glyph last set in FreeType.
  hb_ot_font_set_funcs(face->shaper_);
  // Positions come out in font units; the layout scales them to each label's size.
  hb_font_set_scale(face->shaper_, unitsPerEm, unitsPerEm);

  face->familyName_ = ft->family_name != nullptr ? ft->family_name : file.stem().string();
  face->styleName_ = ft->style_name != nullptr ? ft->style_name : "";
  face->bold_ = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  face->italic_ = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  face->unitsPerEm_ = unitsPerEm;
  face->ascender_ = ft->ascender;
  face->descender_ = ft->descender;
  if (colourStrikes) {
    // The size metrics are in 64ths of a pixel. With 2048 units per em and a strike of 128 pixels,
    // one 64th is 2048 / (64 * 128) = 0.25 units, so an ascender of 95 pixels (6080) becomes 1520.
    const double units = static_cast<double>(unitsPerEm) / (64.0 * face->strikePixels_);
    face->ascender_ = static_cast<std::int32_t>(std::lround(ft->size->metrics.ascender * units));
    face->descender_ = static_cast<std::int32_t>(std::lround(ft->size->metrics.descender * units));
    face->lineHeight_ = static_cast<std::int32_t>(std::lround(ft->size->metrics.height * units));
  }
  // A font that states neither value gets the top and bottom of its bounding box instead.
  if (face->ascender_ == 0 && face->descender_ == 0) {
    face->ascender_ = static_cast<std::int32_t>(ft->bbox.yMax);
    face->descender_ = static_cast<std::int32_t>(ft->bbox.yMin);
  }
  // The strike's height stands if it is positive, then the font's own, then the span from ascender
  // to descender, such as 800 - (-200) = 1000, and at last the em.
  if (face->lineHeight_ <= 0)
    face->lineHeight_ = ft->height > 0 ? ft->height : face->ascender_ - face->descender_;
  if (face->lineHeight_ <= 0) face->lineHeight_ = face->unitsPerEm_;
  return face;
}

FontFace::~FontFace() {
  // Both handles read from data_, and the face belongs to library_. The destructor's body runs
  // before the members are destroyed, so both are still there.
  if (shaper_ != nullptr) hb_font_destroy(shaper_);
  if (face_ != nullptr) FT_Done_Face(face_);
}

std::uint32_t FontFace::GlyphIndex(char32_t character) const {
  return FT_Get_Char_Index(face_, static_cast<FT_ULong>(character));
}

// The reference stays valid for the life of the face, since an unordered_map does not move its
// elements when it grows. A glyph that fails to load is stored with zeros and not tried again. On
// a miss the FreeType face's glyph slot is overwritten.
const GlyphMetrics& FontFace::Metrics(std::uint32_t glyph) {
  if (const auto found = metrics_.find(glyph); found != metrics_.end()) {
    return found->second;
  }
  GlyphMetrics m;
  if (colourBitmaps()) {
    // The strike's pixels, in font units, so that the layout treats the picture like an outline's box.
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_COLOR) == 0) {
      const FT_Glyph_Metrics& g = face_->glyph->metrics;
      const double units = static_cast<double>(unitsPerEm_) / (64.0 * strikePixels_);
      // Bounded like any font's 16-bit metrics, whatever a damaged strike claims.
      const auto toUnits = [units](FT_Pos v) {
        // The clamp is applied while the value is still a double, because converting one that does
        // not fit into an int32 is undefined.
        return static_cast<std::int32_t>(
            std::clamp(std::round(static_cast<double>(v) * units), -65536.0, 65536.0));
      };
      m.bearingX = toUnits(g.horiBearingX);
      m.bearingY = toUnits(g.horiBearingY);
      m.width = toUnits(g.width);
      m.height = toUnits(g.height);
      m.advance = toUnits(g.horiAdvance);
    }
    return metrics_.emplace(glyph, m).first->second;
  }
  // Without scaling the metrics arrive in font units, so no size has to be set first; embedded
  // bitmaps are ruled out because theirs would be in pixels.
  if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
    const FT_Glyph_Metrics& g = face_->glyph->metrics;
    m.bearingX = static_cast<std::int32_t>(g.horiBearingX);
    m.bearingY = static_cast<std::int32_t>(g.horiBearingY);
    m.width = static_cast<std::int32_t>(g.width);
    m.height = static_cast<std::int32_t>(g.height);
    m.advance = static_cast<std::int32_t>(g.horiAdvance);
  }
  return metrics_.emplace(glyph, m).first->second;
}

// The order of the faces must match the FontStyle values, which index the array.
Font::Font(std::uint64_t id, std::unique_ptr<FontFace> regular, std::unique_ptr<FontFace> bold,
           std::unique_ptr<FontFace> italic, std::unique_ptr<FontFace> boldItalic)
    : id_(id), faces_{std::move(regular), std::move(bold), std::move(italic), std::move(boldItalic)} {}

// The style's value is used as an index and must lie in 0 to 3. Bold italic asked of a family with
// only regular and bold finds no exact face, takes the bold one and asks for a synthetic slant.
Font::Selection Font::Select(FontStyle style) const {
  const bool wantBold = HasStyle(style, FontStyle::Bold);
  const bool wantItalic = HasStyle(style, FontStyle::Italic);
  // Prefer the exact face, then one that has the weight (synthesising a slant looks better than
  // synthesising a weight), then the slant, then the regular face.
  const FontStyle order[4] = {style, wantBold ? FontStyle::Bold : FontStyle::Normal,
                              wantItalic ? FontStyle::Italic : FontStyle::Normal, FontStyle::Normal};
  FontFace* face = faces_[0].get();
  for (const FontStyle candidate : order) {
    if (FontFace* f = faces_[static_cast<std::size_t>(candidate)].get()) {
      face = f;
      break;
    }
  }
  // What to synthesise follows from the chosen face's own flags and not its slot, so a bold file
  // loaded as the regular face is not thickened again.
  return Selection{face, wantBold && !face->bold(), wantItalic && !face->italic()};
}

}  // namespace quillora
