/*
 * Writes what the app shares into numbered folders on disk. Create hands out a sheet that collects
 * encoded pictures and lines of text, and its first Show settles the result: a scripted one comes
 * from the front of a queue, and a plain Done leads to writing the folder. The answer then goes to
 * the requester's engine late in the frame. Sheets and factory share one State, whose mutex guards
 * the script, the numbering and the list of finished folders.
 */
#include "desktop/desktop_share_sheets.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "desktop/service_answer.h"
#include "engine/media/image_codec.h"
#include "platform/log.h"

namespace quillora {

// Owned jointly by the factory and its sheets, so a sheet may outlive the factory. The outbox path
// is set once, in the constructor, and read without the lock; the other fields are touched only
// under it.
struct DesktopShareSheets::State {
  std::filesystem::path outbox;
  std::mutex mutex;
  std::deque<std::pair<ShareResultCode, OptionalServiceError>> scripted;
  std::vector<std::filesystem::path> shares;
  int lastNumber = 0;
};

namespace {

struct Picture {
  std::vector<std::uint8_t> bytes;
  const char* extension;
};

bool WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Without the flush, a full disk could show only when the stream closes, after the result was
  // returned.
  out.flush();
  return static_cast<bool>(out);
}

class DesktopShareSheet final : public ShareSheet {
 public:
  explicit DesktopShareSheet(std::shared_ptr<DesktopShareSheets::State> state) : state_(std::move(state)) {}

  void AddImage(const ImageTexture* picture, ShareImageEncoding encoding) override {
    if (picture == nullptr) return;
    auto bytes = encoding == ShareImageEncoding::Jpeg ? EncodeJpeg(*picture, kDefaultJpegQuality)
                                                      : EncodePng(*picture);
    // Show reports this error later as Unknown and writes nothing, even when other pictures were
    // encoded. A later failure replaces an earlier one.
    if (!bytes) {
      error_ = ServiceError("The picture cannot be shared: " + bytes.error().message);
      return;
    }
    pictures_.push_back({std::move(bytes.value()), encoding == ShareImageEncoding::Jpeg ? "jpg" : "png"});
  }
  void AddText(std::string_view text) override { lines_.emplace_back(text); }
  void AddUrl(std::string_view address) override { lines_.emplace_back(address); }
  void SetCompletionCallback(ServiceResultCallback<ShareResult> closed) override {
    closed_ = std::move(closed);
  }

  void Show(const ScriptComponent& requester) override {
    // A second Show would take another scripted result and write the share again.
    if (shown_) return;
    shown_ = true;
    ShareResultCode code = ShareResultCode::Done;
    OptionalServiceError error;
    {
      // The lock must end with this block, as Write takes the same mutex. One scripted result is
      // used up per shown sheet, even when an encoding error overrides it.
      std::lock_guard lock(state_->mutex);
      if (!state_->scripted.empty()) {
        std::tie(code, error) = std::move(state_->scripted.front());
        state_->scripted.pop_front();
      }
    }
    if (error_) {
      code = ShareResultCode::Unknown;
      error = error_;
    } else if (code == ShareResultCode::Done && !error) {
      if (auto written = Write(); !written) {
        code = ShareResultCode::Unknown;
        error = written.error;
      }
    }
    LogInfo(fmt::format("Share sheet: closed with the result {}{}.", ShareResultCodeName(code),
                        error ? " and the error: " + error->ToString() : ""));
    if (!closed_) return;
    PostAnswer(requester, [closed = std::move(closed_), code, error] { closed(ShareResult{code}, error); });
  }

 private:
  struct Written {
    OptionalServiceError error;
    explicit operator bool() const { return !error; }
  };

  Written Write() {
    namespace fs = std::filesystem;
    // An empty share succeeds: the result stays Done, and no folder or number is used.
    if (pictures_.empty() && lines_.empty()) {
      LogInfo("Share sheet: there was nothing to share.");
      return {};
    }
    std::error_code ec;
    fs::create_directories(state_->outbox, ec);
    // Made inside the outbox so that the rename below stays on one filesystem. mkdtemp fills in
    // the X characters in place.
    std::string temporary = (state_->outbox / ".sharing-XXXXXX").string();
    if (ec || mkdtemp(temporary.data()) == nullptr) {
      return {ServiceError(fmt::format("The share outbox '{}' cannot take a new share: {}.",
                                       state_->outbox.string(), ec ? ec.message() : std::strerror(errno)))};
    }
    bool ok = true;
    for (std::size_t i = 0; i < pictures_.size() && ok; ++i) {
      const fs::path file = fs::path(temporary) / fmt::format("picture-{}.{}", i + 1, pictures_[i].extension);
      ok = WriteFile(file, pictures_[i].bytes.data(), pictures_[i].bytes.size());
    }
    if (ok && !lines_.empty()) {
      std::string message;
      for (const std::string& line : lines_) message += line + "\n";
      ok = WriteFile(fs::path(temporary) / "message.txt", message.data(), message.size());
    }
    if (!ok) {
      fs::remove_all(temporary, ec);
      return {ServiceError(fmt::format("Writing the share into the outbox '{}' failed; nothing was shared.",
                                       state_->outbox.string()))};
    }
    std::lock_guard lock(state_->mutex);
    // Numbering starts at 1 for each factory, so names taken earlier are stepped over: with
    // share-0001 and share-0002 present, two renames fail with EEXIST and the third gives
    // share-0003. Another kind of error ends the loop, since a new number would not cure it.
    for (int attempt = 0; attempt < 100000; ++attempt) {
      const fs::path target = state_->outbox / fmt::format("share-{:04}", ++state_->lastNumber);
      // RENAME_NOREPLACE: a share already in the outbox is never replaced.
      if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        state_->shares.push_back(target);
        LogInfo(fmt::format("Share sheet: {} picture(s) and {} line(s) of text shared into '{}'.",
                            pictures_.size(), lines_.size(), target.filename().string()));
        return {};
      }
      if (errno != EEXIST && errno != ENOTEMPTY) break;
    }
    // Saved first, as the clean-up may change errno.
    const int renameError = errno;
    fs::remove_all(temporary, ec);
    return {ServiceError(fmt::format("The share cannot be placed in the outbox '{}': {}.",
                                     state_->outbox.string(), std::strerror(renameError)))};
  }

  std::shared_ptr<DesktopShareSheets::State> state_;
  std::vector<Picture> pictures_;
  std::vector<std::string> lines_;
  ServiceResultCallback<ShareResult> closed_;
  OptionalServiceError error_;
  bool shown_ = false;
};

}  // namespace

DesktopShareSheets::DesktopShareSheets(std::filesystem::path outbox) : state_(std::make_shared<State>()) {
  state_->outbox = std::move(outbox);
}
DesktopShareSheets::~DesktopShareSheets() = default;

std::unique_ptr<ShareSheet> DesktopShareSheets::Create() {
  return std::make_unique<DesktopShareSheet>(state_);
}

void DesktopShareSheets::ScriptResult(ShareResultCode code, OptionalServiceError error) {
  std::lock_guard lock(state_->mutex);
  state_->scripted.emplace_back(code, std::move(error));
}

const std::filesystem::path& DesktopShareSheets::outbox() const {
  return state_->outbox;
}

std::vector<std::filesystem::path> DesktopShareSheets::shares() const {
  std::lock_guard lock(state_->mutex);
  return state_->shares;
}

}  // namespace quillora
