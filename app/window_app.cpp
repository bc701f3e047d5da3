// The program's side of the desktop window: the services a person answers, put together for the app.
#include "window_app.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "desktop/ads/simulated_ads.h"
#include "desktop/desktop_alert_dialogs.h"
#include "desktop/desktop_app_shell.h"
#include "desktop/desktop_calendar.h"
#include "desktop/desktop_file_picker.h"
#include "desktop/desktop_gallery.h"
#include "desktop/desktop_notifications.h"
#include "desktop/desktop_share_sheets.h"
#include "desktop/window/desktop_notifier.h"
#include "desktop/window/desktop_reminders.h"
#include "desktop/window/desktop_window.h"
#include "desktop/window/file_browser.h"
#include "desktop/window/keyboard_target.h"
#include "desktop/window/service_panels.h"
#include "desktop/window/url_launcher.h"
#include "desktop/window/user_dirs.h"
#include "desktop/window/window_loop.h"
#include "engine/scene/engine.h"
#include "platform/log.h"

namespace quillora {
namespace {

// The app's own screen size, apart from the window's size in the options. The window, the panels
// and the loop are all given this pair, so they must keep agreeing on it.
constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;

// Either variable is enough, and one that is set but empty counts as absent. This looks only at
// the environment; whether a window really opens is found out later.
bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

}  // namespace

// The order of the locals matters here. Callbacks and services hold references and raw pointers to
// objects declared earlier, and C++ destroys locals in reverse order, so each user goes before
// what it uses. Move a declaration only after checking who points at it.
int RunAppInWindow(const WindowAppOptions& options, const ScreenSetup& setup) {
  // Tested before anything is touched, so a run without a display leaves no gallery folder behind.
  if (!HasDisplay()) {
    std::fprintf(
        stderr,
        "quillora: there is no display to open the window on (DISPLAY is not set); run it on a desktop, "
        "or with --headless for the scripted run.\n");
    return kExitNoDisplay;
  }
  std::error_code ec;
  // A folder that already exists is no error here, so later runs pass as the first one does.
  std::filesystem::create_directories(options.gallery, ec);
  if (ec || !std::filesystem::is_directory(options.gallery, ec)) {
    std::fprintf(stderr, "quillora: the gallery folder '%s' cannot be made: %s.\n", options.gallery.c_str(),
                 ec ? ec.message().c_str() : "a file of that name is in the way");
    return kExitFailure;
  }

  auto gallery = std::make_shared<DesktopGallery>(options.gallery);
  gallery->SetPersonAnswers(true);
  auto dialogs = std::make_shared<DesktopAlertDialogs>();
  auto filePicker = std::make_shared<DesktopFilePicker>();
  auto shareSheets = std::make_shared<DesktopShareSheets>(options.shareFolder);
  shareSheets->SetPersonAnswers(true);
  auto notifications = std::make_shared<DesktopNotifications>();
  auto application = std::make_shared<DesktopApplication>();
  auto calendar = std::make_shared<DesktopCalendar>(nullptr, "");
  UrlLauncher browser(options.browserOpener);
  // The launcher is captured by reference and outlives the engine, which is gone before this
  // function's outer locals are destroyed. A failure to open an address is only logged, and the
  // app carries on.
  application->SetUrlOpener([&browser](std::string_view address) {
    ServiceError why;
    if (!browser.Open(address, why)) LogError("Browser: " + why.message);
  });
  SimulatedAds ads({.answerDelay = std::chrono::milliseconds(150)});

  ServiceError why;
  WindowOptions windowOptions;
  windowOptions.screenWidth = kScreenWidth;
  windowOptions.screenHeight = kScreenHeight;
  windowOptions.width = options.width;
  windowOptions.height = options.height;
  // The environment can name a display that does not answer, so this can still fail after the
  // first check. Any failure to open ends with the same status as having no display.
  std::unique_ptr<DesktopWindow> window = DesktopWindow::Open(windowOptions, why);
  if (!window) {
    std::fprintf(stderr, "quillora: %s\n", why.message.c_str());
    return kExitNoDisplay;
  }

  std::unique_ptr<DesktopNotifier> notifier = MakeLibnotifyNotifier("Quillora");
  DesktopReminders reminders(*notifications, *notifier, options.remindersFile);
  // Start and the later ticks read the same calendar, so reminders are measured against one clock
  // throughout.
  reminders.Start(calendar->Now());

  PanelServices panelServices;
  // The panels get plain pointers to the very objects the engine shares below, which is how a
  // request made in a screen meets its answer in the window. The shared pointers above keep them
  // alive until after the panels are destroyed.
  panelServices.dialogs = dialogs.get();
  panelServices.gallery = gallery.get();
  panelServices.filePicker = filePicker.get();
  panelServices.shareSheets = shareSheets.get();
  panelServices.ads = ads.network.get();
  panelServices.clipboard = [&window](std::string_view text) { return window->SetClipboardText(text); };
  panelServices.fontFolders = FileBrowser::FontFolders(HomeFolder());
  panelServices.shareFolders = {{"the share folder", options.shareFolder}, {"Pictures", options.gallery}};
  ServicePanels panels(std::move(panelServices), kScreenWidth, kScreenHeight);

  int status = 0;
  {
    EngineOptions engineOptions;
    engineOptions.calendar = calendar;
    engineOptions.application = application;
    engineOptions.haptics = std::make_shared<DesktopHaptics>();
    engineOptions.storeReview = std::make_shared<DesktopStoreReview>();
    engineOptions.gallery = gallery;
    engineOptions.alertDialogs = dialogs;
    engineOptions.filePicker = filePicker;
    engineOptions.shareSheets = shareSheets;
    engineOptions.notifications = notifications;
    engineOptions.ads = ads.network;
    engineOptions.consent = ads.consent;
    Engine engine(std::move(engineOptions));
    // Setup registers the screens, so it has to run before one can be loaded by name.
    const std::string first = setup(engine);
    if (first.empty()) {
      status = kExitFailure;  // the setup said why
    } else if (!engine.LoadScreenNow(first)) {
      std::fprintf(stderr, "quillora: the app has no screen named '%s'.\n", first.c_str());
      status = kExitFailure;
    } else {
      KeyboardTarget keyboard(engine.keyboard());
      WindowLoopHooks hooks;
      // The hooks keep only a pointer to the keyboard target, so it is declared before the loop
      // and outlives it.
      hooks.text = &keyboard;
      hooks.appState = [&ads](AppState state) { ads.network->SetAppState(state); };
      hooks.tick = [&reminders, &calendar] { reminders.Tick(calendar->Now()); };
      WindowLoop loop(engine, panels, std::move(hooks), kScreenWidth, kScreenHeight,
                      RgbaColour{0.97f, 0.96f, 0.92f, 1.0f});
      // Blocks until the window is closed; status is then still 0, the clean exit.
      loop.Run(*window);
      LogInfo("Window: closed; the app ends.");
    }
    // The engine goes here: the screen's hooks run and its components withdraw from the SDK, before the
    // SDK's thread stops with `ads`.
  }
  return status;
}

}  // namespace quillora
