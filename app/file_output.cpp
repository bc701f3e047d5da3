/*
 * Writes the bytes to a sibling file with ".partial" added to its name, then renames it over the
 * target, removing the sibling if either step fails.
 */
#include "file_output.h"

#include <fmt/format.h>

#include <fstream>
#include <system_error>

#include "platform/log.h"

namespace quillora {

bool WriteFileWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  std::filesystem::path partial = path;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A folder that could not be created or a file that did not open also ends here, since the
    // stream stays failed.
    if (!out.flush()) {
      LogError(fmt::format("Cannot write '{}': the disk may be full or the folder not writable.",
                           partial.string()));
      std::filesystem::remove(partial, error);
      return false;
    }
  }
  // The stream was closed by the block above, and rename resets `error`, so no earlier result is
  // misread.
  std::filesystem::rename(partial, path, error);
  if (error) {
    LogError(fmt::format("Cannot move '{}' to '{}': {}.", partial.string(), path.string(), error.message()));
    std::filesystem::remove(partial, error);
    return false;
  }
  return true;
}

}  // namespace quillora
