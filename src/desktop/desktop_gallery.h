#pragma once

#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/image_codec.h"
#include "platform/engine_object.h"
#include "platform/gallery.h"

namespace quillora {

// The photo gallery on the desktop: a real folder whose sub-folders are the albums.
//
// Saving: album and file names come from components, so they are made safe first (path separators,
// control characters, ".." and leading dots become '_'; an empty or over-long name is refused). The type
// picks the extension (image/png .png, image/jpeg .jpg) and must match the bytes. The bytes go to a
// temporary file in the album, synced, then linked under the final name, which fails rather than replace
// anything: an existing picture is never overwritten; the new one gets " (2)", " (3)" ... and the log says
// so. A failed write (a full disk) leaves neither a half-written picture nor the temporary file.
//
// Selecting: the answers are scripted: the paths of real picture files, or an error. With nothing
// scripted the user closes the picker choosing nothing, unless person answers are on (the window): then
// the picker stays open until AnswerSelection gives the person's choice (none: closed choosing nothing).
// A selection asked for while the picker is open is answered at once with an error.
class DesktopGallery final : public PhotoGallery {
 public:
  explicit DesktopGallery(std::filesystem::path root, ImageLimits limits = {});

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

  const std::filesystem::path& root() const { return root_; }
  // Every file saved so far, in order.
  std::vector<std::filesystem::path> saved() const;

  // The safe form of a name from a component, or the reason there is none. `what` names it in messages.
  static std::optional<std::string> SafeName(std::string_view name, std::string_view what, ServiceError& why);

 private:
  struct Selection {
    std::vector<std::filesystem::path> pictures;
    OptionalServiceError error;
  };
  // The saved file, or the reason nothing was saved.
  std::optional<std::filesystem::path> Save(const std::vector<std::uint8_t>& bytes,
                                            const std::string& mimeType, const GallerySaveOptions& options,
                                            ServiceError& why);

  std::filesystem::path root_;
  ImageLimits limits_;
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
};

}  // namespace quillora
