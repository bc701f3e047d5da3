#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace quillora {

// Writes the bytes beside `path` first and moves them into place, so that a failed write never leaves a
// half-written file under the name. False, after an error line naming the file, when it fails.
bool WriteFileWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace quillora
