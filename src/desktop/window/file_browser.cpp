/*
 * Keeps one listing at a time, either the list of places or the contents of folder_, and rebuilds
 * it whole on each move. ShowPlaces and Open replace folder_, entries_ and error_ together, and Up
 * picks one of the two; an empty folder_ is what marks the list of places. An unreadable folder
 * sets error_, while a place that is not a directory or cannot be checked is just left out.
 */
#include "desktop/window/file_browser.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace quillora {

namespace fs = std::filesystem;

FileBrowser::FileBrowser(std::vector<fs::path> places, std::vector<std::string> extensions)
    : places_(std::move(places)), extensions_(std::move(extensions)) {
  ShowPlaces();
}

void FileBrowser::ShowPlaces() {
  folder_.clear();
  entries_.clear();
  error_.clear();
  std::error_code ec;
  for (const fs::path& place : places_) {
    if (fs::is_directory(place, ec)) entries_.push_back({place.string(), place, true});
  }
}

// Only the file's side is lower-cased: "A.TTF" matches a stored ".ttf", but a stored ".TTF"
// matches nothing.
bool FileBrowser::Matches(const fs::path& file) const {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(extensions_.begin(), extensions_.end(), extension) != extensions_.end();
}

void FileBrowser::Open(const fs::path& folder) {
  std::error_code ec;
  // Normalised so that Up climbs by plain path parts: "/a/b/../c" becomes "/a/c", whose parent is
  // "/a".
  const fs::path absolute = fs::absolute(folder, ec).lexically_normal();
  folder_ = absolute;
  entries_.clear();
  error_.clear();
  std::vector<Entry> folders;
  std::vector<Entry> files;
  fs::directory_iterator it(absolute, ec);
  if (ec) {
    error_ = "'" + absolute.string() + "' cannot be read: " + ec.message() + ".";
    return;
  }
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    // Separate from ec, so an entry whose type cannot be read is skipped without ending the walk.
    std::error_code kind;
    if (it->is_directory(kind)) {
      folders.push_back({name + "/", it->path(), true});
    } else if (it->is_regular_file(kind) && Matches(it->path())) {
      files.push_back({name, it->path(), false});
    }
  }
  auto byLabel = [](const Entry& a, const Entry& b) { return a.label < b.label; };
  std::sort(folders.begin(), folders.end(), byLabel);
  std::sort(files.begin(), files.end(), byLabel);
  entries_ = std::move(folders);
  entries_.insert(entries_.end(), std::make_move_iterator(files.begin()),
                  std::make_move_iterator(files.end()));
}

void FileBrowser::Up() {
  if (atPlaces()) return;
  const fs::path parent = folder_.parent_path();
  // The parent of "/" is "/" itself, so the root leads back to the places.
  if (parent == folder_ || parent.empty()) {
    ShowPlaces();
  } else {
    Open(parent);
  }
}

std::vector<fs::path> FileBrowser::FontFolders(const fs::path& home) {
  return {home / ".local" / "share" / "fonts", home / ".fonts", "/usr/local/share/fonts", "/usr/share/fonts"};
}

}  // namespace quillora
