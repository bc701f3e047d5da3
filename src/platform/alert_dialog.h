#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/script_component.h"
#include "shared/service_error.h"

namespace quillora {

enum class AlertDialogStyle : std::int32_t { Default = 0, ActionSheet = 1 };

// One native alert dialog, made for one use. Pressing any button closes it and calls that button's
// callback on the main thread, through the engine of the component that showed it (dropped when that
// component is gone by then).
class AlertDialog {
 public:
  virtual ~AlertDialog() = default;
  virtual void SetTitle(std::string_view title) = 0;
  virtual void SetMessage(std::string_view message) = 0;
  virtual void AddButton(std::string_view title, ServiceActionCallback pressed) = 0;
  virtual void AddCancelButton(std::string_view title, ServiceActionCallback pressed) = 0;
  // Hands the dialog to the platform, which keeps it until a button closes it; the caller may drop its
  // handle. A dialog is shown once; later calls do nothing.
  virtual void Show(const ScriptComponent& requester) = 0;
};

class AlertDialogs {
 public:
  virtual ~AlertDialogs() = default;
  virtual std::unique_ptr<AlertDialog> Create(AlertDialogStyle style) = 0;
};

}  // namespace quillora
