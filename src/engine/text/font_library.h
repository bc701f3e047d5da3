#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "engine/text/font.h"

struct _FcConfig;

namespace quillora {

// The fonts of one engine: fonts made from files, the shipped families found with fontconfig, and the
// fallback fonts for characters a label's font lacks. Main thread only; many libraries may live side by
// side.
class FontLibrary {
 public:
  // The families the app ships, in the order they are tried as fallbacks.
  static constexpr std::array<std::string_view, 3> kShippedFamilies = {"DejaVu Sans", "DejaVu Serif",
                                                                       "DejaVu Sans Mono"};

  // The colour emoji family tried after them, where the machine has it.
  static constexpr std::string_view kEmojiFamily = "Noto Color Emoji";

  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // A TrueType or OpenType file, such as one the user picked. Its single face serves every style; a
  // weight or slant it lacks is synthesised.
  FontLoadResult LoadFile(const std::filesystem::path& path);

  // A shipped family by name ("DejaVu Sans"), with whatever bold, italic and bold italic faces
  // fontconfig finds for it; only that family is accepted, never a look-alike fontconfig substitutes.
  FontLoadResult LoadShipped(std::string_view family);

  // The shipped family to draw `character` with when `lacking` does not have it, or null when no
  // shipped font has it. Fallback families load on first need; answers are cached per character.
  Font* FallbackFor(char32_t character, const FontFace& lacking);

  // The colour emoji font, loaded on first need, or null when the machine has none. Characters shown as
  // emoji by default come from it even when a label's font has a plain glyph for them.
  Font* EmojiFont();

  // The file fontconfig finds for a family and style (bold, italic), or nothing when the match is not
  // that family, or not that style when `exactStyle` is set.
  struct FoundFile {
    std::filesystem::path path;
    int faceIndex = 0;
  };
  std::optional<FoundFile> FindShipped(std::string_view family, FontStyle style, bool exactStyle) const;

 private:
  std::unique_ptr<FontFace> LoadFace(const std::filesystem::path& path, int faceIndex, FontError* error);

  std::shared_ptr<FreeTypeLibrary> freetype_;
  std::optional<FontError> startError_;
  _FcConfig* fontconfig_ = nullptr;
  std::uint64_t nextFontId_ = 1;
  // The shipped families, then the emoji family.
  static constexpr std::size_t kFallbackCount = kShippedFamilies.size() + 1;
  std::array<std::shared_ptr<Font>, kFallbackCount> fallbacks_;
  std::array<bool, kFallbackCount> fallbackTried_{};
  // Index into the fallbacks, or -1 when none has the character.
  std::unordered_map<char32_t, int> fallbackFor_;
};

}  // namespace quillora
