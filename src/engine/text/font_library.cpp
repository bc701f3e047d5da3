/*
 * Opens fonts from a given file or by family name through fontconfig, and finds a fallback font
 * for a character that a face lacks. Every face goes through LoadFace, which depends on the
 * FreeType library started in the constructor; if that start failed, each later load reports the
 * stored error. Fallback families are loaded only when a search reaches them, and both the
 * attempts and the answer for each character are remembered.
 */
#include "engine/text/font_library.h"

#include <fmt/format.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "platform/log.h"

namespace quillora {
namespace {

// The lengths are compared first because std::equal reads as many characters from b as a has. The
// casts matter since tolower is undefined for a negative char.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

FontLibrary::FontLibrary() {
  FontError error;
  freetype_ = FreeTypeLibrary::Create(&error);
  // startError_ is filled exactly when freetype_ is null, which is what lets LoadFace dereference
  // it.
  if (freetype_ == nullptr) startError_ = std::move(error);
  // A configuration of our own rather than fontconfig's process-wide one, so libraries stay independent.
  fontconfig_ = FcInitLoadConfigAndFonts();
}

FontLibrary::~FontLibrary() {
  if (fontconfig_ != nullptr) FcConfigDestroy(fontconfig_);
}

std::unique_ptr<FontFace> FontLibrary::LoadFace(const std::filesystem::path& path, int faceIndex,
                                                FontError* error) {
  if (freetype_ == nullptr) {
    *error = *startError_;
    // The start error belongs to no file, so the copy gets the path of the one being asked for.
    error->path = path.string();
    return nullptr;
  }
  return FontFace::Load(freetype_, path, faceIndex, error);
}

FontLoadResult FontLibrary::LoadFile(const std::filesystem::path& path) {
  FontError error;
  // Only face 0 of the file is used. The other three slots stay empty, so styles the face lacks
  // are synthesised.
  auto face = LoadFace(path, 0, &error);
  if (face == nullptr) return {nullptr, std::move(error)};
  return {std::make_shared<Font>(nextFontId_++, std::move(face), nullptr, nullptr, nullptr), std::nullopt};
}

// Asks fontconfig for its closest match, then checks the answer, because it may offer a font of
// another family. With `exactStyle` the weight, slant and width must fit as well; without it the
// family name is enough.
std::optional<FontLibrary::FoundFile> FontLibrary::FindShipped(std::string_view family, FontStyle style,
                                                               bool exactStyle) const {
  if (fontconfig_ == nullptr) return std::nullopt;
  const bool bold = HasStyle(style, FontStyle::Bold);
  const bool italic = HasStyle(style, FontStyle::Italic);
  // Copied because a string_view need not end in a null character, which fontconfig expects.
  const std::string name(family);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions have to be applied to the pattern before it is matched.
  FcConfigSubstitute(fontconfig_, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(fontconfig_, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;

  std::optional<FoundFile> found;
  bool sameFamily = false;
  FcChar8* value = nullptr;
  // A font may carry several family names, for instance in different languages; one that matches
  // is enough.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    sameFamily = sameFamily || SameName(reinterpret_cast<const char*>(value), family);
  }
  // These values stand when the match does not state a property, since a failed get leaves its
  // variable alone.
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  int width = FC_WIDTH_NORMAL;
  int index = 0;
  FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(match, FC_SLANT, 0, &slant);
  FcPatternGetInteger(match, FC_WIDTH, 0, &width);
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  // Anything at least bold counts as bold, so an extra bold face passes; a semi-bold one counts as
  // regular. Any slant other than roman counts as italic.
  const bool styleMatches =
      (weight >= FC_WEIGHT_BOLD) == bold && (slant != FC_SLANT_ROMAN) == italic && width == FC_WIDTH_NORMAL;
  if (sameFamily && (styleMatches || !exactStyle) &&
      FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) {
    // The path is copied here because `value` points into the match, which is destroyed next.
    found = FoundFile{std::filesystem::path(reinterpret_cast<const char*>(value)), index};
  }
  FcPatternDestroy(match);
  return found;
}

// Only the regular face is required, and its search accepts any style of the family. The styled
// faces must match exactly, else their slot stays null and Font::Select synthesises the style.
FontLoadResult FontLibrary::LoadShipped(std::string_view family) {
  const auto regular = FindShipped(family, FontStyle::Normal, false);
  if (!regular) {
    return {nullptr, FontError{FontErrorKind::NotFound, std::string(family),
                               fmt::format("Shipped font '{}' was not found by fontconfig (is it installed?)",
                                           family)}};
  }
  FontError error;
  auto regularFace = LoadFace(regular->path, regular->faceIndex, &error);
  if (regularFace == nullptr) return {nullptr, std::move(error)};

  std::array<std::unique_ptr<FontFace>, 3> styled;
  const FontStyle styles[3] = {FontStyle::Bold, FontStyle::Italic, FontStyle::BoldItalic};
  for (std::size_t i = 0; i < styled.size(); ++i) {
    const auto file = FindShipped(family, styles[i], true);
    if (!file || file->path == regular->path) continue;
    // A style face that fails to load is synthesised instead; the family still works.
    FontError styleError;
    styled[i] = LoadFace(file->path, file->faceIndex, &styleError);
    if (styled[i] == nullptr) LogError(styleError.message);
  }
  return {std::make_shared<Font>(nextFontId_++, std::move(regularFace), std::move(styled[0]),
                                 std::move(styled[1]), std::move(styled[2])),
          std::nullopt};
}

Font* FontLibrary::EmojiFont() {
  constexpr std::size_t emoji = kShippedFamilies.size();
  if (!fallbackTried_[emoji]) {
    // Marked before loading, so a missing font is looked for and logged only once.
    fallbackTried_[emoji] = true;
    auto loaded = LoadShipped(kEmojiFamily);
    // Colour emoji are drawn where the machine has the font; without it they come from the others.
    if (loaded.font == nullptr) LogInfo(fmt::format("Fallback font unavailable: {}", loaded.error->message));
    fallbacks_[emoji] = std::move(loaded.font);
  }
  return fallbacks_[emoji].get();
}

// The answer is kept as an index into fallbacks_, with -1 for a character no fallback has. If the
// second family is the first to have it, 1 is stored and later families are not loaded for it.
Font* FontLibrary::FallbackFor(char32_t character, const FontFace& lacking) {
  int chosen = -1;
  if (const auto found = fallbackFor_.find(character); found != fallbackFor_.end()) {
    chosen = found->second;
  } else {
    for (std::size_t i = 0; i < kFallbackCount && chosen < 0; ++i) {
      // The emoji font sits in the slot after the shipped families, so a character they also have
      // comes from them.
      if (i == kShippedFamilies.size()) {
        EmojiFont();
      } else if (!fallbackTried_[i]) {
        fallbackTried_[i] = true;
        auto loaded = LoadShipped(kShippedFamilies[i]);
        if (loaded.font == nullptr) {
          LogError(fmt::format("Fallback font unavailable: {}", loaded.error->message));
        }
        fallbacks_[i] = std::move(loaded.font);
      }
      if (fallbacks_[i] != nullptr && fallbacks_[i]->regularFace().HasCharacter(character)) {
        chosen = static_cast<int>(i);
      }
    }
    // Failures are stored too, which spares a repeated search each time the same character is
    // missing.
    fallbackFor_.emplace(character, chosen);
  }
  if (chosen < 0) return nullptr;
  Font* font = fallbacks_[static_cast<std::size_t>(chosen)].get();
  // The cache is per character; a primary that is itself this family's face gains nothing from it.
  return font->regularFace().path() == lacking.path() ? nullptr : font;
}

}  // namespace quillora
