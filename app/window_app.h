#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace quillora {

class Engine;

struct WindowAppOptions {
  // The gallery's folder; each album a sub-folder.
  std::filesystem::path gallery;
  // Where the share sheet offers to put a share, besides the gallery's folder.
  std::filesystem::path shareFolder;
  // The kept reminders.
  std::filesystem::path remindersFile;
  // The window's size in window units; 0 fits it into the display.
  int width = 0;
  int height = 0;
  // The program that opens web addresses in the browser.
  std::string browserOpener = "xdg-open";
};

// Registers the app's screens on the engine and returns the name of the first one; empty, after a line
// saying why, when it cannot.
using ScreenSetup = std::function<std::string(Engine&)>;

// Runs the app in a desktop window until the person closes it, with the services a person answers: the
// alert dialogs, pickers and share sheet drawn in the window, reminders through the desktop's notification
// service, links through the browser, and the simulated ads drawn where a phone shows them. Returns the
// program's exit status: 0 after a clean close, 2 when there is no display, 1 for any other failure, each
// after one line saying why.
int RunAppInWindow(const WindowAppOptions& options, const ScreenSetup& setup);

// Exit statuses of the program.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitNoDisplay = 2;

}  // namespace quillora
