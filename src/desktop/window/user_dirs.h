#pragma once

#include <filesystem>
#include <string_view>

namespace quillora {

// One of the user's folders as the XDG user-dirs file names it: the line KEY="value" of `dirsFile` (the
// contents of user-dirs.dirs), where the value is "$HOME/..." or an absolute path. Without such a line,
// `home` / `fallback`.
std::filesystem::path ResolveUserDir(std::string_view dirsFile, std::string_view key,
                                     const std::filesystem::path& home, std::string_view fallback);

// The user's Pictures folder: XDG_PICTURES_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset),
// else ~/Pictures.
std::filesystem::path UserPicturesFolder();

// The user's home folder ($HOME), or the current folder when it is unset.
std::filesystem::path HomeFolder();

}  // namespace quillora
