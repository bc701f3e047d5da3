/*
 * A gap is only remembered, and written as one '_' before the next kept character, so "-a, b!"
 * gives "a_b".
 */
#include "support/case_name.h"

namespace quillora::testing {

std::string CaseIdentifier(std::string_view text) {
  std::string out;
  bool gap = false;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain) {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out += '_';
    gap = false;
    out += c;
  }
  return out;
}

}  // namespace quillora::testing
