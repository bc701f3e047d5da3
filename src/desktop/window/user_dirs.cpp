/*
 * Finds a user folder by scanning the text of user-dirs.dirs for a key, with the home folder as
 * the base for relative answers. UserPicturesFolder reads the file and passes its text to
 * ResolveUserDir, which touches no file itself.
 */
#include "desktop/window/user_dirs.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace quillora {

std::filesystem::path ResolveUserDir(std::string_view dirsFile, std::string_view key,
                                     const std::filesystem::path& home, std::string_view fallback) {
  std::istringstream lines{std::string(dirsFile)};
  std::string line;
  std::filesystem::path found;
  // The scan runs to the end, so the last usable line for the key wins; malformed lines are passed
  // over.
  while (std::getline(lines, line)) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string_view rest = std::string_view(line).substr(start);
    // The '=' must follow the key at once, so a longer key that merely starts with this one does
    // not match.
    if (!rest.starts_with(key) || rest.size() <= key.size() || rest[key.size()] != '=') continue;
    rest.remove_prefix(key.size() + 1);
    if (rest.size() < 2 || rest.front() != '"') continue;
    const auto close = rest.find('"', 1);
    if (close == std::string_view::npos) continue;
    const std::string_view value = rest.substr(1, close - 1);
    if (value.starts_with("$HOME/")) {
      // Skips all six characters of "$HOME/": with the slash left on, the right side would be
      // absolute and replace home. "$HOME/Bilder" under /home/u gives /home/u/Bilder.
      found = home / std::string(value.substr(6));
    } else if (value == "$HOME") {
      found = home;  // the user turned the folder off: xdg-user-dirs then means the home itself
    } else if (value.starts_with("/")) {
      found = std::string(value);
    }
  }
  return found.empty() ? home / std::string(fallback) : found;
}

std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] != '\0' ? std::filesystem::path(home) : std::filesystem::current_path();
}

std::filesystem::path UserPicturesFolder() {
  const std::filesystem::path home = HomeFolder();
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored like an unset one.
  const std::filesystem::path dirs =
      (config != nullptr && config[0] == '/' ? std::filesystem::path(config) : home / ".config") /
      "user-dirs.dirs";
  std::ifstream in(dirs);
  std::stringstream contents;
  // An unreadable file leaves the text empty, which leads to the fallback.
  if (in) contents << in.rdbuf();
  return ResolveUserDir(contents.str(), "XDG_PICTURES_DIR", home, "Pictures");
}

}  // namespace quillora
