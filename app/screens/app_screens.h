#pragma once

#include <memory>
#include <string_view>

#include "screens/assets.h"

namespace quillora {
class Engine;
}  // namespace quillora

namespace quillora::screens {

// The screens of the app, by the names they are registered under.
inline constexpr std::string_view kMenuScreen = "Menu Showcase";
inline constexpr std::string_view kCircleStudio = "Circle Studio";
inline constexpr std::string_view kWaveStudio = "Wave Studio";
inline constexpr std::string_view kArchStudio = "Arch Studio";
inline constexpr std::string_view kPictureStudio = "Picture Studio";
// The app opens on its menu.
inline constexpr std::string_view kFirstScreen = kMenuScreen;

// Registers every screen of the app with `engine`; they share `assets`.
void RegisterAppScreens(Engine& engine, std::shared_ptr<const AppAssets> assets);

}  // namespace quillora::screens
