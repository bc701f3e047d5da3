#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillora {

// The folders and files a person walks through to choose a file: it starts at a list of places (those of
// `places` that exist), and from any folder the person can open a sub-folder or go up, so any folder can be
// reached. A folder shows its sub-folders, then its files whose extension is one of `extensions`
// (lower-case, with the dot), each group sorted by name; hidden ones are left out.
class FileBrowser {
 public:
  struct Entry {
    std::string label;
    std::filesystem::path path;
    bool folder = false;
  };

  FileBrowser(std::vector<std::filesystem::path> places, std::vector<std::string> extensions);

  const std::vector<Entry>& entries() const { return entries_; }
  // Empty at the list of places.
  const std::filesystem::path& folder() const { return folder_; }
  bool atPlaces() const { return folder_.empty(); }

  // Shows the folder; a folder that cannot be read shows nothing, and `error` says why.
  void Open(const std::filesystem::path& folder);
  // To the parent folder; from a top folder (/) back to the places.
  void Up();
  const std::string& error() const { return error_; }

  // The user's font folders: ~/.local/share/fonts, ~/.fonts, /usr/local/share/fonts, /usr/share/fonts.
  static std::vector<std::filesystem::path> FontFolders(const std::filesystem::path& home);

 private:
  void ShowPlaces();
  bool Matches(const std::filesystem::path& file) const;

  std::vector<std::filesystem::path> places_;
  std::vector<std::string> extensions_;
  std::filesystem::path folder_;
  std::vector<Entry> entries_;
  std::string error_;
};

}  // namespace quillora
