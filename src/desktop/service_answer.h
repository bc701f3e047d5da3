#pragma once

#include <utility>

#include "platform/engine_context.h"
#include "platform/engine_object.h"
#include "platform/main_thread_dispatcher.h"
#include "platform/script_component.h"

namespace quillora {

// Hands an answer to the main thread of the requester's engine, late in the frame; it is dropped when
// the requester is destroyed before then.
inline void PostAnswer(const ScriptComponent& requester, MainThreadDispatcher::Task task) {
  requester.engine().mainThread().Post(Ref<const ScriptComponent>(&requester), std::move(task));
}

// The same for a requester known only by a reference kept since the request: nothing happens when it is
// gone already.
inline void PostAnswer(const Ref<const ScriptComponent>& requester, MainThreadDispatcher::Task task) {
  if (const ScriptComponent* alive = requester.get()) PostAnswer(*alive, std::move(task));
}

}  // namespace quillora
