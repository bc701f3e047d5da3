#pragma once

#include "platform/script_component.h"

namespace quillora::testing {

// A component that asks services for things, as the system's components do.
class Requester : public ScriptComponent {};

}  // namespace quillora::testing
