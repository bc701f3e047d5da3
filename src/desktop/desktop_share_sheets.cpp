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

namespace {
struct ShareContent;
}

struct DesktopShareSheets::State {
  std::filesystem::path outbox;
  std::mutex mutex;
  std::deque<std::pair<ShareResultCode, OptionalServiceError>> scripted;
  std::vector<std::filesystem::path> shares;
  int lastNumber = 0;
  bool personAnswers = false;
  std::shared_ptr<ShareContent> open;
};

namespace {

struct Picture {
  std::vector<std::uint8_t> bytes;
  const char* extension;
};

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

bool WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.flush();
  return static_cast<bool>(out);
}

// What one sheet shares; kept by the platform once the sheet is shown, until the user closes it.
struct ShareContent {
  std::vector<Picture> pictures;
  std::vector<std::string> lines;
  ServiceResultCallback<ShareResult> closed;
  OptionalServiceError error;  // the content could not be prepared
  Ref<const ScriptComponent> requester;
};

struct Written {
  OptionalServiceError error;
  explicit operator bool() const { return !error; }
};

// Writes the share into a new "share-NNNN" folder of `folder`, whole or not at all.
Written WriteShare(DesktopShareSheets::State& state, const ShareContent& content,
                   const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  if (content.pictures.empty() && content.lines.empty()) {
    LogInfo("Share sheet: there was nothing to share.");
    return {};
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string temporary = (folder / ".sharing-XXXXXX").string();
  if (ec || mkdtemp(temporary.data()) == nullptr) {
    return {ServiceError(fmt::format("The share folder '{}' cannot take a new share: {}.", folder.string(),
                                     ec ? ec.message() : std::strerror(errno)))};
  }
  bool ok = true;
  for (std::size_t i = 0; i < content.pictures.size() && ok; ++i) {
    const fs::path file =
        fs::path(temporary) / fmt::format("picture-{}.{}", i + 1, content.pictures[i].extension);
    ok = WriteFile(file, content.pictures[i].bytes.data(), content.pictures[i].bytes.size());
  }
  if (ok && !content.lines.empty()) {
    const std::string message = JoinLines(content.lines);
    ok = WriteFile(fs::path(temporary) / "message.txt", message.data(), message.size());
  }
  if (!ok) {
    fs::remove_all(temporary, ec);
    return {ServiceError(fmt::format("Writing the share into the folder '{}' failed; nothing was shared.",
                                     folder.string()))};
  }
  std::lock_guard lock(state.mutex);
  for (int attempt = 0; attempt < 100000; ++attempt) {
    const fs::path target = folder / fmt::format("share-{:04}", ++state.lastNumber);
    // RENAME_NOREPLACE: a share already in the folder is never replaced.
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      state.shares.push_back(target);
      LogInfo(fmt::format("Share sheet: {} picture(s) and {} line(s) of text shared into '{}'.",
                          content.pictures.size(), content.lines.size(), target.filename().string()));
      return {};
    }
    if (errno != EEXIST && errno != ENOTEMPTY) break;
  }
  const int renameError = errno;
  fs::remove_all(temporary, ec);
  return {ServiceError(fmt::format("The share cannot be placed in the folder '{}': {}.", folder.string(),
                                   std::strerror(renameError)))};
}

// Closes the sheet: logs the outcome and hands the result to the requester's main thread.
void Close(ShareContent& content, ShareResultCode code, OptionalServiceError error) {
  LogInfo(fmt::format("Share sheet: closed with the result {}{}.", ShareResultCodeName(code),
                      error ? " and the error: " + error->ToString() : ""));
  if (!content.closed) return;
  PostAnswer(content.requester,
             [closed = std::move(content.closed), code, error] { closed(ShareResult{code}, error); });
}

class DesktopShareSheet final : public ShareSheet {
 public:
  explicit DesktopShareSheet(std::shared_ptr<DesktopShareSheets::State> state)
      : state_(std::move(state)), content_(std::make_shared<ShareContent>()) {}

  void AddImage(const ImageTexture* picture, ShareImageEncoding encoding) override {
    if (picture == nullptr) return;
    auto bytes = encoding == ShareImageEncoding::Jpeg ? EncodeJpeg(*picture, kDefaultJpegQuality)
                                                      : EncodePng(*picture);
    if (!bytes) {
      content_->error = ServiceError("The picture cannot be shared: " + bytes.error().message);
      return;
    }
    content_->pictures.push_back(
        {std::move(bytes.value()), encoding == ShareImageEncoding::Jpeg ? "jpg" : "png"});
  }
  void AddText(std::string_view text) override { content_->lines.emplace_back(text); }
  void AddUrl(std::string_view address) override { content_->lines.emplace_back(address); }
  void SetCompletionCallback(ServiceResultCallback<ShareResult> closed) override {
    content_->closed = std::move(closed);
  }

  void Show(const ScriptComponent& requester) override {
    if (shown_) return;
    shown_ = true;
    content_->requester = Ref<const ScriptComponent>(&requester);
    ShareResultCode code = ShareResultCode::Done;
    OptionalServiceError error;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->scripted.empty() && state_->personAnswers && !content_->error) {
        if (state_->open) {
          Close(*content_, ShareResultCode::Unknown,
                ServiceError("Another share sheet is open; close it first."));
        } else {
          state_->open = content_;  // the person answers through AnswerShare
        }
        return;
      }
      if (!state_->scripted.empty()) {
        std::tie(code, error) = std::move(state_->scripted.front());
        state_->scripted.pop_front();
      }
    }
    if (content_->error) {
      code = ShareResultCode::Unknown;
      error = content_->error;
    } else if (code == ShareResultCode::Done && !error) {
      if (auto written = WriteShare(*state_, *content_, state_->outbox); !written) {
        code = ShareResultCode::Unknown;
        error = written.error;
      }
    }
    Close(*content_, code, error);
  }

 private:
  std::shared_ptr<DesktopShareSheets::State> state_;
  std::shared_ptr<ShareContent> content_;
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

void DesktopShareSheets::SetPersonAnswers(bool person) {
  std::lock_guard lock(state_->mutex);
  state_->personAnswers = person;
}

std::optional<OpenShareSheet> DesktopShareSheets::openSheet() const {
  std::lock_guard lock(state_->mutex);
  if (!state_->open) return std::nullopt;
  return OpenShareSheet{state_->open->pictures.size(), JoinLines(state_->open->lines)};
}

bool DesktopShareSheets::AnswerShare(const ShareChoice& choice) {
  std::shared_ptr<ShareContent> content;
  {
    std::lock_guard lock(state_->mutex);
    content = std::move(state_->open);
    state_->open.reset();
  }
  if (!content) return false;
  switch (choice.target) {
    case ShareChoice::Target::Cancel:
      Close(*content, ShareResultCode::Cancelled, std::nullopt);
      break;
    case ShareChoice::Target::Folder:
      if (auto written = WriteShare(*state_, *content, choice.folder); !written) {
        Close(*content, ShareResultCode::Unknown, written.error);
      } else {
        Close(*content, ShareResultCode::Done, std::nullopt);
      }
      break;
    case ShareChoice::Target::Clipboard: {
      OptionalServiceError error;
      if (!content->pictures.empty()) {
        error = ServiceError("A picture cannot go to the clipboard on this desktop; choose a folder for it.");
      } else if (!choice.clipboard || !choice.clipboard(JoinLines(content->lines))) {
        error = ServiceError("The clipboard did not take the text.");
      } else {
        LogInfo(fmt::format("Share sheet: {} line(s) of text copied to the clipboard.", content->lines.size()));
      }
      Close(*content, error ? ShareResultCode::Unknown : ShareResultCode::Done, error);
      break;
    }
  }
  return true;
}

const std::filesystem::path& DesktopShareSheets::outbox() const {
  return state_->outbox;
}

std::vector<std::filesystem::path> DesktopShareSheets::shares() const {
  std::lock_guard lock(state_->mutex);
  return state_->shares;
}

}  // namespace quillora
