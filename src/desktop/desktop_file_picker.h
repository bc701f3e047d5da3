#pragma once

#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine_object.h"
#include "platform/file_picker.h"

namespace quillora {

// The file picker on the desktop. The user's side is scripted: the answer to the permission question
// (Granted unless set), and the files picked, as real paths, or a cancel. A pick that opens with nothing
// scripted stays open (IsBusy) until AnswerPick. Only an existing regular file of one of the allowed types
// is handed over, as an absolute path; anything else is a cancel, with a line saying why. A pick asked for
// while the picker is open is refused (Denied) and never calls back.
class DesktopFilePicker final : public FilePicker {
 public:
  void SetPermissionAnswer(FilePermission answer);
  void QueuePick(std::filesystem::path path);
  void QueueCancel();
  // The user picks (or, with nothing, cancels) in the open picker. False when no picker is open.
  bool AnswerPick(std::optional<std::filesystem::path> path);
  // The file types the open picker allows, or nothing when no picker is open.
  std::optional<std::vector<std::string>> openPickTypes() const;

  std::optional<std::string> FileTypeForExtension(std::string_view extension) const override;
  bool IsBusy() const override;
  FilePermission PickFile(const ScriptComponent& requester,
                          ServiceValueCallback<std::optional<std::string>> picked,
                          const std::vector<std::string>& allowedTypes) override;
  void RequestPermission(const ScriptComponent& requester, bool readPermissionOnly,
                         ServiceValueCallback<FilePermission> answered) override;

 private:
  struct Pending {
    Ref<const ScriptComponent> requester;
    ServiceValueCallback<std::optional<std::string>> picked;
    std::vector<std::string> allowedTypes;
  };
  // Closes the open picker with the user's choice; the caller holds the lock.
  void Answer(std::optional<std::filesystem::path> path);

  mutable std::mutex mutex_;
  FilePermission permission_ = FilePermission::Granted;
  std::deque<std::optional<std::filesystem::path>> scripted_;
  std::optional<Pending> open_;
};

}  // namespace quillora
