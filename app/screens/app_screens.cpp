#include "screens/app_screens.h"

#include <string>
#include <utility>

#include "engine/scene/engine.h"
#include "screens/circle_studio.h"
#include "screens/menu_showcase.h"

namespace quillora::screens {

void RegisterAppScreens(Engine& engine, std::shared_ptr<const AppAssets> assets) {
  engine.RegisterScreen(std::string(kMenuScreen), [](Screen& screen) { BuildMenuShowcase(screen); });
  engine.RegisterScreen(std::string(kCircleStudio),
                        [assets](Screen& screen) { BuildCircleStudio(screen, *assets); });
}

}  // namespace quillora::screens
