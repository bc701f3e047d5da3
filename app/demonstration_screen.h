#pragma once

#include <string>

namespace quillora {

class Engine;

// Until the app's screens exist: one screen that shows a warped text and a bent picture, with buttons
// that save the design into the gallery, add a picture from it, import a font, share the design and the
// app, open the credits and schedule the reminder. Registers it and returns its name.
std::string RegisterDemonstrationScreen(Engine& engine);

}  // namespace quillora
