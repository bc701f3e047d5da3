#pragma once

#include <string_view>

#include "platform/script_component.h"

namespace Tarvelin {

// The credits link of the app.
class Credit : public quillora::ScriptComponent {
 public:
  // The credits page, a setting of the app.
  static constexpr std::string_view kCreditsLink = "https://quillora.app/credits";

  void openurl();

 protected:
  void OnStart() override;
};

}  // namespace Tarvelin
