/*
 * Runs file picks without a window. PickFile opens the picker by filling open_, and Answer closes
 * it again, either at once from the scripted queue or later through AnswerPick. Answer checks the
 * chosen path against the disk and the allowed types and posts the result through PostAnswer
 * rather than calling back directly. The mutex covers the permission, the queue and the open pick.
 */
#include "desktop/desktop_file_picker.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "desktop/service_answer.h"
#include "platform/log.h"

namespace quillora {
namespace {

struct KnownType {
  std::string_view extension;
  std::string_view type;
};
constexpr KnownType kTypes[] = {
    {"ttf", "font/ttf"},        {"otf", "font/otf"},   {"ttc", "font/collection"}, {"woff", "font/woff"},
    {"woff2", "font/woff2"},    {"png", "image/png"},  {"jpg", "image/jpeg"},      {"jpeg", "image/jpeg"},
    {"pdf", "application/pdf"}, {"txt", "text/plain"},
};

}  // namespace

void DesktopFilePicker::SetPermissionAnswer(FilePermission answer) {
  std::lock_guard lock(mutex_);
  permission_ = answer;
}

void DesktopFilePicker::QueuePick(std::filesystem::path path) {
  std::lock_guard lock(mutex_);
  scripted_.emplace_back(std::move(path));
}

void DesktopFilePicker::QueueCancel() {
  std::lock_guard lock(mutex_);
  // An empty entry is a cancel, which differs from an empty queue: that one leaves the picker
  // open.
  scripted_.emplace_back(std::nullopt);
}

bool DesktopFilePicker::AnswerPick(std::optional<std::filesystem::path> path) {
  std::lock_guard lock(mutex_);
  if (!open_) return false;
  Answer(std::move(path));
  return true;
}

std::optional<std::string> DesktopFilePicker::FileTypeForExtension(std::string_view extension) const {
  // The extension may come with or without its dot and in any case: ".TTF" becomes "ttf" and gives
  // "font/ttf". Only one leading dot is removed.
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  std::string lower(extension);
  // Taken as unsigned char because std::tolower is undefined for negative values other than EOF,
  // which bytes outside ASCII can be where char is signed.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const KnownType& known : kTypes) {
    if (known.extension == lower) return std::string(known.type);
  }
  return std::nullopt;
}

bool DesktopFilePicker::IsBusy() const {
  std::lock_guard lock(mutex_);
  return open_.has_value();
}

FilePermission DesktopFilePicker::PickFile(const ScriptComponent& requester,
                                           ServiceValueCallback<std::optional<std::string>> picked,
                                           const std::vector<std::string>& allowedTypes) {
  std::lock_guard lock(mutex_);
  // Without permission the picker does not open: the callback is dropped and a scripted answer
  // stays queued for a later pick.
  if (permission_ != FilePermission::Granted) return permission_;
  if (open_) {
    LogError("File picker: a pick was asked for while the picker is open; it is refused.");
    return FilePermission::Denied;
  }
  // Has to be filled before a scripted answer is used, as Answer takes the requester, callback and
  // types from here.
  open_ = Pending{Ref<const ScriptComponent>(&requester), std::move(picked), allowedTypes};
  if (!scripted_.empty()) {
    auto answer = std::move(scripted_.front());
    scripted_.pop_front();
    Answer(std::move(answer));
  }
  return FilePermission::Granted;
}

void DesktopFilePicker::Answer(std::optional<std::filesystem::path> path) {
  // Callers make sure that open_ holds a pick. It is moved out and cleared first, so the picker is
  // free again before the answer is posted.
  Pending pending = std::move(*open_);
  open_.reset();
  std::optional<std::string> result;
  if (path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(*path, ec);
    const std::string extension = path->extension().string();
    const auto type = FileTypeForExtension(extension);
    // An extension missing from kTypes has no type and is not allowed, and an empty list of
    // allowed types allows nothing.
    const bool allowed = type && std::find(pending.allowedTypes.begin(), pending.allowedTypes.end(), *type) !=
                                     pending.allowedTypes.end();
    // A failed absolute() ends the test here; otherwise ec is reused, and a path that cannot be
    // examined counts as no regular file.
    if (ec || !std::filesystem::is_regular_file(absolute, ec)) {
      LogInfo(
          fmt::format("File picker: '{}' is not a readable file; the pick is cancelled.", path->string()));
    } else if (!allowed) {
      std::string types;
      for (const auto& t : pending.allowedTypes) types += (types.empty() ? "" : ", ") + t;
      LogInfo(fmt::format("File picker: '{}' is not of the allowed types ({}); the pick is cancelled.",
                          path->string(), types.empty() ? "none" : types));
    } else {
      result = absolute.string();
    }
  }
  // A cancel is delivered too, as an empty result, so the requester learns that the pick has
  // ended.
  PostAnswer(pending.requester, [picked = std::move(pending.picked), result = std::move(result)] {
    if (picked) picked(result);
  });
}

void DesktopFilePicker::RequestPermission(const ScriptComponent& requester, bool /*readPermissionOnly*/,
                                          ServiceValueCallback<FilePermission> answered) {
  FilePermission answer;
  {
    std::lock_guard lock(mutex_);
    // The answer is fixed now; a SetPermissionAnswer made before the callback runs does not change
    // it.
    answer = permission_;
  }
  PostAnswer(requester, [answered = std::move(answered), answer] {
    if (answered) answered(answer);
  });
}

}  // namespace quillora
