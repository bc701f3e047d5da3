/*
 * Forwards a screen change to the engine and keeps no state.
 */
#include "device_services/scene_select.h"

#include "platform/engine_context.h"

namespace Tarvelin {

void Scene_Select::SwitchScene(const std::string& scene_name) {
  engine().LoadScreen(scene_name);
}

}  // namespace Tarvelin
