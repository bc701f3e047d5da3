#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/share_sheet.h"

namespace quillora {

// The share sheet on the desktop: what a sheet shares lands in a new folder of the outbox
// ("share-0001", "share-0002" ...): each picture as picture-N.jpg or .png, and the texts and web
// addresses, one per line in the order added, in message.txt. The folder is written under a temporary
// name and renamed once complete, so the outbox never holds half a share. How the user closes the sheet
// is scripted (Done unless scripted otherwise); a share that cannot be written closes with Unknown and an
// error.
//
// With person answers on (the window), a sheet shown with nothing scripted stays open until the person
// chooses through AnswerShare: a folder (the share is written there as above), the clipboard (text only),
// or cancel (the result Cancelled, nothing written). Only one sheet is open at a time; another shown
// meanwhile closes at once with Unknown and an error.
struct OpenShareSheet {
  std::size_t pictures = 0;
  std::string text;  // the texts and addresses, one per line
};

struct ShareChoice {
  enum class Target { Cancel, Folder, Clipboard };
  Target target = Target::Cancel;
  std::filesystem::path folder;
  // Takes the text for the clipboard; false when the clipboard refused it.
  std::function<bool(std::string_view)> clipboard;
};

class DesktopShareSheets final : public ShareSheets {
 public:
  explicit DesktopShareSheets(std::filesystem::path outbox);
  ~DesktopShareSheets() override;

  std::unique_ptr<ShareSheet> Create() override;

  void ScriptResult(ShareResultCode code, OptionalServiceError error = std::nullopt);

  void SetPersonAnswers(bool person);
  std::optional<OpenShareSheet> openSheet() const;
  // Closes the open sheet with the person's choice; false when none is open.
  bool AnswerShare(const ShareChoice& choice);

  const std::filesystem::path& outbox() const;
  // The folders written so far, in order.
  std::vector<std::filesystem::path> shares() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace quillora
