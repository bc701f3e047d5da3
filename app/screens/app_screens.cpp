/*
 * Ties each screen name to the function that fills a Screen. The four studio lambdas each hold a
 * copy of the shared pointer, so the pictures live at least as long as the lambdas do.
 */
#include "screens/app_screens.h"

#include <string>
#include <utility>

#include "engine/scene/engine.h"
#include "screens/arch_studio.h"
#include "screens/circle_studio.h"
#include "screens/menu_showcase.h"
#include "screens/picture_studio.h"
#include "screens/wave_studio.h"

namespace quillora::screens {

void RegisterAppScreens(Engine& engine, std::shared_ptr<const AppAssets> assets) {
  engine.RegisterScreen(std::string(kMenuScreen), [](Screen& screen) { BuildMenuShowcase(screen); });
  // `assets` must not be null, because the builder dereferences it when it runs.
  engine.RegisterScreen(std::string(kCircleStudio),
                        [assets](Screen& screen) { BuildCircleStudio(screen, *assets); });
  engine.RegisterScreen(std::string(kWaveStudio),
                        [assets](Screen& screen) { BuildWaveStudio(screen, *assets); });
  engine.RegisterScreen(std::string(kPictureStudio),
                        [assets](Screen& screen) { BuildPictureStudio(screen, *assets); });
  engine.RegisterScreen(std::string(kArchStudio),
                        [assets](Screen& screen) { BuildArchStudio(screen, *assets); });
}

}  // namespace quillora::screens
