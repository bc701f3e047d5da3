#pragma once

#include "platform/script_component.h"

// Fixes the frame rate at 60 and leaves stepping the physics to code (which never steps it).
class FrameRate : public quillora::ScriptComponent {
 protected:
  void OnCreate() override;
  void OnStart() override;
};
