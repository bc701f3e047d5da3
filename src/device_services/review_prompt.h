#pragma once

#include "platform/script_component.h"

// Asks the store for its review prompt.
class ReviewPrompt : public quillora::ScriptComponent {
 public:
  void Rate();
};
