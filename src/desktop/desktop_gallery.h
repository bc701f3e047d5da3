#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/media/image_codec.h"
#include "platform/engine_object.h"
#include "platform/gallery.h"

namespace quillora {

// The file calls a save makes, each as its POSIX call does it. Tests replace them to show a filesystem
// without hard links or a slow disk.
class GalleryFileSystem {
 public:
  virtual ~GalleryFileSystem() = default;
  // link(2): 0, or -1 with errno set.
  virtual int Link(const char* existing, const char* name);
  // renameat2(2) with RENAME_NOREPLACE: 0, or -1 with errno set.
  virtual int RenameNoReplace(const char* from, const char* to);
  // Writes all of `bytes` to `fd` and syncs them to the disk; false with errno set on failure.
  virtual bool WriteAndSync(int fd, std::span<const std::uint8_t> bytes);
  // Syncs a folder's entries to the disk; false with errno set on failure.
  virtual bool SyncFolder(const std::filesystem::path& folder);
};

// The photo gallery on the desktop: a real folder whose sub-folders are the albums.
//
// The file work (saving, and loading a picked picture) runs on a worker thread of the gallery, one job at a
// time in the order asked, so a slow disk never holds up a frame; each answer comes later on the main
// thread. The gallery's end waits for the saves already asked for, so none is lost or left half-written.
//
// Saving: album and file names come from components, so they are made safe first (path separators,
// control characters, ".." and leading dots become '_'; an empty or over-long name is refused). The type
// picks the extension (image/png .png, image/jpeg .jpg) and must match the bytes. The bytes go to a
// temporary file in the album, synced, then linked under the final name, which fails rather than replace
// anything: an existing picture is never overwritten; the new one gets " (2)", " (3)" ... and the log says
// so. The gallery remembers the next free number of each name it had to number, so the thousandth picture
// of one name costs what the second did. The album folder is synced after the link, so a save that was
// reported survives a power cut. On a filesystem without hard links (FAT, some mounts) the temporary file
// is renamed under the final name without replacing; only where that is refused too is the final name
// created exclusively and written in place. A failed write (a full disk) leaves neither a half-written
// picture nor the temporary file.
//
// Selecting: the answers are scripted: the paths of real picture files, or an error. With nothing
// scripted the user closes the picker choosing nothing, unless person answers are on (the window): then
// the picker stays open until AnswerSelection gives the person's choice (none: closed choosing nothing).
// A selection asked for while the picker is open is answered at once with an error.
class DesktopGallery final : public PhotoGallery {
 public:
  explicit DesktopGallery(std::filesystem::path root, ImageLimits limits = {},
                          std::shared_ptr<GalleryFileSystem> files = nullptr);
  // Finishes the file work already asked for, then joins the worker; its answers still come on the main
  // thread. A picked picture loaded after the end answers with an error.
  ~DesktopGallery() override;
  DesktopGallery(const DesktopGallery&) = delete;
  DesktopGallery& operator=(const DesktopGallery&) = delete;

  void ScriptSelection(std::vector<std::filesystem::path> pictures);
  void ScriptSelectionError(ServiceError error);

  void SetPersonAnswers(bool person);
  // The most items the open picker takes, or nothing when no picker is open.
  std::optional<int> openSelection() const;
  // Closes the open picker with the chosen pictures (empty: cancelled). False when none is open.
  bool AnswerSelection(std::vector<std::filesystem::path> pictures);
  // The pictures of the gallery, album by album (sorted by name), that the picker offers: PNG and JPEG
  // files of the root's sub-folders, at most `limit`.
  std::vector<std::filesystem::path> Pictures(std::size_t limit) const;

  void SelectMedia(const ScriptComponent& requester, const MediaSelectOptions& options,
                   ServiceResultCallback<std::vector<std::shared_ptr<MediaItem>>> done) override;
  void SaveMedia(const ScriptComponent& requester, std::vector<std::uint8_t> bytes,
                 const std::string& mimeType, const GallerySaveOptions& options,
                 ServiceResultCallback<bool> done) override;

  // Blocks until the worker has no file work queued or running; the answers then come in the next frame.
  // For tests and the program's exit.
  void WaitForIdle();

  const std::filesystem::path& root() const { return root_; }
  // Every file saved so far, in order.
  std::vector<std::filesystem::path> saved() const;

  // The safe form of a name from a component, or the reason there is none. `what` names it in messages.
  static std::optional<std::string> SafeName(std::string_view name, std::string_view what, ServiceError& why);

  class Worker;

 private:
  struct Selection {
    std::vector<std::filesystem::path> pictures;
    OptionalServiceError error;
  };
  // Worker thread only. The saved file, or the reason nothing was saved.
  std::optional<std::filesystem::path> Save(const std::vector<std::uint8_t>& bytes,
                                            const std::string& mimeType, const GallerySaveOptions& options,
                                            ServiceError& why);
  // Worker thread only. Puts the bytes under the first free name of `base` in `folder`.
  std::optional<std::filesystem::path> Store(const std::filesystem::path& folder, const std::string& album,
                                             const std::string& base, const std::string& extension,
                                             const std::vector<std::uint8_t>& bytes, ServiceError& why);

  std::filesystem::path root_;
  ImageLimits limits_;
  std::shared_ptr<GalleryFileSystem> files_;
  mutable std::mutex mutex_;
  struct OpenSelection {
    Ref<const ScriptComponent> requester;
    ServiceResultCallback<std::vector<std::shared_ptr<MediaItem>>> done;
    int maxItems = 1;
  };
  void Answer(const Ref<const ScriptComponent>& requester, std::vector<std::filesystem::path> pictures,
              int maxItems, ServiceResultCallback<std::vector<std::shared_ptr<MediaItem>>> done);

  std::deque<Selection> selections_;
  bool personAnswers_ = false;
  std::optional<OpenSelection> open_;
  std::vector<std::filesystem::path> saved_;
  // Worker thread only: the next number to try for a name that was taken (album folder / name and
  // extension), and the album folders whose filesystem has no hard links.
  std::map<std::filesystem::path, std::int64_t> nextNumber_;
  std::set<std::filesystem::path> withoutLinks_;
  std::set<std::filesystem::path> withoutRenames_;
  // Last: it is stopped first, while everything its jobs use still exists.
  std::shared_ptr<Worker> worker_;
};

}  // namespace quillora
