#pragma once

#include <string>

#include "platform/script_component.h"

namespace Tarvelin {

// Switches to a named screen, which replaces the current one (this component included). The name is
// passed on as it is; the screen loader reports one it does not know.
class Scene_Select : public quillora::ScriptComponent {
 public:
  void SwitchScene(const std::string& scene_name);
};

}  // namespace Tarvelin
