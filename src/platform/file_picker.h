#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/script_component.h"
#include "shared/service_error.h"

namespace quillora {

enum class FilePermission : std::int32_t { Denied = 0, Granted = 1, ShouldAsk = 2 };

inline std::string_view FilePermissionName(FilePermission permission) {
  switch (permission) {
    case FilePermission::Denied:
      return "Denied";
    case FilePermission::Granted:
      return "Granted";
    case FilePermission::ShouldAsk:
      return "ShouldAsk";
  }
  return "unknown";
}

// The system's file picker.
class FilePicker {
 public:
  virtual ~FilePicker() = default;

  // The file type (a MIME type) the device knows for an extension such as "ttf", or nothing.
  virtual std::optional<std::string> FileTypeForExtension(std::string_view extension) const = 0;

  // True while the picker is open and cannot take a new pick.
  virtual bool IsBusy() const = 0;

  // Asks for read permission (the user may be asked first) and returns the answer. Only when it is
  // Granted does the picker open; it then calls `picked` exactly once, on the main thread through the
  // engine of `requester`, with the chosen file's path, or nothing when the user cancelled. Otherwise it
  // never calls back.
  virtual FilePermission PickFile(const ScriptComponent& requester,
                                  ServiceValueCallback<std::optional<std::string>> picked,
                                  const std::vector<std::string>& allowedTypes) = 0;

  // Asks for storage permission without blocking; the answer comes later on the main thread.
  virtual void RequestPermission(const ScriptComponent& requester, bool readPermissionOnly,
                                 ServiceValueCallback<FilePermission> answered) = 0;
};

}  // namespace quillora
