#pragma once

#include "platform/script_component.h"

// One haptic tap, for a control of the screen.
class Haptic : public quillora::ScriptComponent {
 public:
  void HitIT();
};
