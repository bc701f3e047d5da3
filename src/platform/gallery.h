#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/image_texture.h"
#include "platform/script_component.h"
#include "shared/service_error.h"

namespace quillora {

// What the user may choose in the gallery.
struct MediaSelectOptions {
  std::string title;
  std::string typeFilter;  // a MIME type, "image/*" for any picture
  int maxItems = 1;
  bool showPrePermissionDialog = false;

  // Pictures, at most `count` of them, without a pre-permission dialog.
  static MediaSelectOptions Images(int count) { return {"Select image", "image/*", count, false}; }
};

// One chosen picture.
class MediaItem {
 public:
  virtual ~MediaItem() = default;
  // Where the picture comes from, for messages.
  virtual std::string name() const = 0;
  // Loads the picture as a new, readable texture. The answer comes once, on the main thread, through
  // the engine of `requester`, and is dropped when the requester is destroyed first. The texture belongs
  // to the requester's screen, which keeps it until it is unloaded (KeepUntilScreenUnloaded).
  virtual void LoadAsTexture(const ScriptComponent& requester,
                             ServiceResultCallback<std::shared_ptr<ImageTexture>> done) = 0;
};

struct GallerySaveOptions {
  std::string albumName;
  std::string fileName;  // without extension; the gallery adds the one of the type
};

// The device's photo gallery. Every answer comes once, later, on the main thread, through the engine of
// the requesting component, and is dropped when that component is destroyed first.
class PhotoGallery {
 public:
  virtual ~PhotoGallery() = default;

  // Lets the user choose media; the answer is the chosen items (possibly none) or an error.
  virtual void SelectMedia(const ScriptComponent& requester, const MediaSelectOptions& options,
                           ServiceResultCallback<std::vector<std::shared_ptr<MediaItem>>> done) = 0;

  // Saves `bytes` of the MIME type `mimeType` into the named album. The answer is a success flag and,
  // when the save failed, the error.
  virtual void SaveMedia(const ScriptComponent& requester, std::vector<std::uint8_t> bytes,
                         const std::string& mimeType, const GallerySaveOptions& options,
                         ServiceResultCallback<bool> done) = 0;
};

}  // namespace quillora
