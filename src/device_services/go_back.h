#pragma once

#include "platform/script_component.h"

namespace Tarvelin {

// Back to the menu screen, which replaces the current one (this component included).
class Go_Back : public quillora::ScriptComponent {
 public:
  void MainScene();
};

}  // namespace Tarvelin
