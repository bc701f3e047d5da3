#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/share_sheet.h"

namespace quillora {

// The share sheet on the desktop: what a sheet shares lands in a new folder of the outbox
// ("share-0001", "share-0002" ...): each picture as picture-N.jpg or .png, and the texts and web
// addresses, one per line in the order added, in message.txt. The folder is written under a temporary
// name and renamed once complete, so the outbox never holds half a share. How the user closes the sheet
// is scripted (Done unless scripted otherwise); a share that cannot be written closes with Unknown and an
// error.
class DesktopShareSheets final : public ShareSheets {
 public:
  explicit DesktopShareSheets(std::filesystem::path outbox);
  ~DesktopShareSheets() override;

  std::unique_ptr<ShareSheet> Create() override;

  void ScriptResult(ShareResultCode code, OptionalServiceError error = std::nullopt);

  const std::filesystem::path& outbox() const;
  // The folders written so far, in order.
  std::vector<std::filesystem::path> shares() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace quillora
