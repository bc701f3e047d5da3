/*
 * Loads the screen named "Menu Showcase" when MainScene is called.
 */
#include "device_services/go_back.h"

#include "platform/engine_context.h"

namespace Tarvelin {

void Go_Back::MainScene() {
  engine().LoadScreen("Menu Showcase");
}

}  // namespace Tarvelin
