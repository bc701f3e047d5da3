#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillora {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the code points of a UTF-8 text to `out`. Every ill-formed sequence (stray continuation
// bytes, overlong forms, surrogates, values past U+10FFFF, a sequence cut short) becomes one U+FFFD per
// maximal ill-formed subpart, the way most decoders count them; decoding resumes at the byte that broke
// the sequence.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

// Appends the UTF-8 form of a code point to `out`; a surrogate or a value past U+10FFFF appends U+FFFD.
void AppendUtf8(char32_t codePoint, std::string& out);

}  // namespace quillora
