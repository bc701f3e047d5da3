// The quillora program itself: in a real window under a virtual display, and its exit statuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "demonstration_screen.h"
#include "desktop/desktop_alert_dialogs.h"
#include "desktop/window/service_panels.h"
#include "device_services/device_fixture.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "platform/alert_dialog.h"
#include "window/panels_fixture.h"
#include "window/program_run.h"
#include "window/x_display.h"
#include "window_app.h"

namespace quillora {
namespace {

using testing::ProgramRun;
using testing::TempFolder;
using testing::XDisplay;

constexpr const char* kProgram = QUILLORA_PROGRAM;
// The window at half the screen's 1080 x 1920 pixels.
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;

// The environment of a run that touches nothing of the machine's user: its own home, state and
// configuration, and no session bus (so no notification service either).
std::map<std::string, std::string> Isolated(const TempFolder& folder, const std::string& display) {
  return {{"HOME", (folder.path() / "home").string()},
          {"XDG_STATE_HOME", (folder.path() / "state").string()},
          {"XDG_CONFIG_HOME", (folder.path() / "config").string()},
          {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillora-test-bus"},
          {"WAYLAND_DISPLAY", ""},
          {"DISPLAY", display}};
}

// A point of the app's screen (pixels, y up) as a point of the window (units, y down).
std::pair<int, int> InWindow(Vector2D screen) {
  return {static_cast<int>(std::lround(screen.x * kWindowWidth / 1080.0f)),
          static_cast<int>(std::lround((1920.0f - screen.y) * kWindowHeight / 1920.0f))};
}

// A windowed run under LeakSanitizer: SDL unloads the X client libraries when it quits, and what they
// keep for the life of the process then shows as leaked from no module. Leaks of our own code are checked
// by the rest of the suite (panels, loop, services, and the headless runs of the program).
std::map<std::string, std::string> Windowed(const TempFolder& folder, const std::string& display) {
  std::map<std::string, std::string> environment = Isolated(folder, display);
  const char* asan = std::getenv("ASAN_OPTIONS");
  environment["ASAN_OPTIONS"] = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
  return environment;
}

class WindowProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.failure().empty()) GTEST_SKIP() << "no virtual display: " << x.failure();
  }

  // Synthetic input through the X server, as a person's mouse and keyboard give it.
  void Xdotool(std::vector<std::string> arguments) {
    const int status = testing::RunToEnd("/usr/bin/xdotool", arguments, {{"DISPLAY", x.name()}},
                                         folder.path() / "xdotool.log");
    ASSERT_EQ(status, 0) << "xdotool failed";
  }
  void ClickAt(unsigned long window, Vector2D screen) {
    const auto [wx, wy] = InWindow(screen);
    Xdotool({"mousemove", "--window", std::to_string(window), std::to_string(wx), std::to_string(wy), "click",
             "1"});
  }

  XDisplay x;
  TempFolder folder;
};

// The demonstration screen as the app draws it without a window, at the window's size: each window pixel
// the mean of the 2 x 2 screen pixels it shows.
XDisplay::Picture HeadlessPicture() {
  Engine engine;
  engine.LoadScreenNow(RegisterDemonstrationScreen(engine));
  engine.RunFrames(2);
  Renderer renderer;
  EXPECT_TRUE(renderer.Render(engine.screen(), 1080, 1920, {0.97f, 0.96f, 0.92f, 1.0f}));
  const PixelCanvas& canvas = renderer.canvas();
  XDisplay::Picture picture{kWindowWidth, kWindowHeight, {}};
  picture.pixels.resize(static_cast<std::size_t>(kWindowWidth * kWindowHeight));
  for (int y = 0; y < kWindowHeight; ++y) {
    for (int x = 0; x < kWindowWidth; ++x) {
      int r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const RgbaColour32 p = canvas.At(2 * x + dx, 1919 - (2 * y + dy));  // top row first
          r += p.r;
          g += p.g;
          b += p.b;
        }
      }
      picture.pixels[static_cast<std::size_t>(y * kWindowWidth + x)] = {
          static_cast<std::uint8_t>(r / 4), static_cast<std::uint8_t>(g / 4),
          static_cast<std::uint8_t>(b / 4), 255};
    }
  }
  return picture;
}

TEST_F(WindowProgramTest, StartsShowsTheScreenSavesADesignAndClosesCleanly) {
  const std::filesystem::path gallery = folder.path() / "gallery";
  ProgramRun run(kProgram, {"--window-size", std::to_string(kWindowWidth), "--gallery", gallery.string()},
                 Windowed(folder, x.name()), folder.path() / "quillora.log");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitForError("Window: showing 'Menu Showcase'.")) << run.errors();
  const unsigned long window = x.FindWindow("Quillora");
  ASSERT_NE(window, 0u) << run.errors();
  ASSERT_TRUE(run.WaitForError("Notification access status: ")) << run.errors();

  // What the window shows is what the app draws headless, within the scaler's rounding.
  const XDisplay::Picture shown = x.Capture(window);
  ASSERT_EQ(shown.width, kWindowWidth);
  ASSERT_EQ(shown.height, kWindowHeight);
  const XDisplay::Picture expected = HeadlessPicture();
  double total = 0;
  std::size_t far = 0;
  for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
    const int d = std::abs(shown.pixels[i].r - expected.pixels[i].r) +
                  std::abs(shown.pixels[i].g - expected.pixels[i].g) +
                  std::abs(shown.pixels[i].b - expected.pixels[i].b);
    total += d;
    if (d > 96) ++far;
  }
  EXPECT_LT(total / static_cast<double>(shown.pixels.size()), 6.0);
  EXPECT_LT(far, shown.pixels.size() / 200) << "pixels far from the headless picture";

  // Save, as a person clicks it: the design lands in the gallery's Logos album, and the dialog's button
  // closes the dialog.
  ClickAt(window, {90 + 215, 800 + 65});
  ASSERT_TRUE(run.WaitForError("Alert dialog shown")) << run.errors();
  std::vector<std::filesystem::path> saved;
  for (const auto& entry : std::filesystem::directory_iterator(gallery / "Logos"))
    saved.push_back(entry.path());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(saved[0].filename().string().starts_with("Logo-")) << saved[0];
  EXPECT_EQ(saved[0].extension(), ".png");

  // Where the dialog's button is: the same panels, showing the same dialog.
  auto dialogs = std::make_shared<DesktopAlertDialogs>();
  Engine engine{[&] {
    EngineOptions options;
    options.alertDialogs = dialogs;
    return options;
  }()};
  auto& asker = engine.screen().CreateObject("Asker").AddComponent<testing::Asker>();
  auto dialog = dialogs->Create(AlertDialogStyle::Default);
  dialog->SetTitle("");
  dialog->SetMessage("Your logo image has been saved to your photo gallery in a folder named Logos");
  dialog->AddButton("OK", [] {});
  dialog->Show(asker);
  PanelServices services;
  services.dialogs = dialogs.get();
  ServicePanels panels(std::move(services), 1080, 1920);
  panels.Update();
  const auto ok = panels.ButtonCentre("OK");
  ASSERT_TRUE(ok);
  ClickAt(window, *ok);
  ASSERT_TRUE(run.WaitForError("Alert dialog closed with the button 'OK'.")) << run.errors();

  x.Close(window);
  EXPECT_EQ(run.Wait(), 0) << run.errors();
  EXPECT_NE(run.errors().find("Window: closed; the app ends."), std::string::npos) << run.errors();
  for (const auto& entry : std::filesystem::directory_iterator(gallery / "Logos")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("."))
        << "a half-written file: " << entry.path();
  }
}

TEST_F(WindowProgramTest, FocusLostAndRegainedSendsTheAppToTheBackgroundAndBack) {
  ProgramRun run(
      kProgram,
      {"--window-size", std::to_string(kWindowWidth), "--gallery", (folder.path() / "gallery").string()},
      Windowed(folder, x.name()), folder.path() / "quillora.log");
  ASSERT_TRUE(run.WaitForError("Window: showing 'Menu Showcase'.")) << run.errors();
  const unsigned long window = x.FindWindow("Quillora");
  ASSERT_NE(window, 0u);
  Xdotool({"windowfocus", "--sync", std::to_string(window)});
  ASSERT_TRUE(run.WaitForError("the app is in the foreground now")) << run.errors();
  Xdotool({"windowminimize", "--sync", std::to_string(window)});
  ASSERT_TRUE(run.WaitForError("the app is in the background now")) << run.errors();
  x.Close(window);
  EXPECT_EQ(run.Wait(), 0) << run.errors();
}

struct ExitCase {
  const char* name;
  std::vector<std::string> arguments;
  bool display;  // run on the virtual display
  int status;
  const char* says;
};

class ProgramExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ProgramExitTest, FailuresEndWithAClearLineAndTheirStatus) {
  const ExitCase& c = GetParam();
  TempFolder folder;
  std::ofstream(folder.path() / "a-file") << "in the way";
  std::vector<std::string> arguments;
  for (std::string a : c.arguments) {  // "{tmp}" is the run's own folder
    if (const auto at = a.find("{tmp}"); at != std::string::npos) a.replace(at, 5, folder.path().string());
    arguments.push_back(a);
  }
  std::map<std::string, std::string> environment = Isolated(folder, "");
  const int status = testing::RunToEnd(kProgram, arguments, environment, folder.path() / "errors.log");
  std::ifstream in(folder.path() / "errors.log");
  std::stringstream errors;
  errors << in.rdbuf();
  EXPECT_EQ(status, c.status) << errors.str();
  EXPECT_NE(errors.str().find(c.says), std::string::npos) << errors.str();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ProgramExitTest,
    ::testing::Values(ExitCase{"NoDisplay", {}, false, kExitNoDisplay, "there is no display"},
                      ExitCase{"HeadlessUnwritablePicture",
                               {"--headless", "--picture", "{tmp}/a-file/design.png", "--gallery", ""},
                               false,
                               kExitFailure,
                               "Cannot write"},
                      ExitCase{"HeadlessGalleryInTheWayOfAFile",
                               {"--headless", "--picture", "", "--gallery", "{tmp}/a-file"},
                               false,
                               kExitFailure,
                               "Save media to gallery failed"},
                      ExitCase{"AnOptionOutOfRange", {"--frames", "0"}, false, 105, "not in range"},
                      ExitCase{"AnUnknownOption", {"--no-such-option"}, false, 109, "was not expected"},
                      ExitCase{"HeadlessSucceeds",
                               {"--headless", "--picture", "{tmp}/out.png", "--gallery", "{tmp}/g"},
                               false,
                               0,
                               "saved '"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ProgramExitStatusTest, AWindowWhoseGalleryCannotBeMadeEndsBeforeItOpens) {
  TempFolder folder;
  std::ofstream(folder.path() / "a-file") << "in the way";
  // A display that does not answer: the gallery is checked first, so its error is the one given.
  const int status = testing::RunToEnd(kProgram, {"--gallery", (folder.path() / "a-file").string()},
                                       Isolated(folder, ":65000"), folder.path() / "errors.log");
  EXPECT_EQ(status, kExitFailure);
}

TEST(ProgramExitStatusTest, ADisplayThatDoesNotAnswerIsNoDisplay) {
  TempFolder folder;
  const int status = testing::RunToEnd(kProgram, {"--gallery", (folder.path() / "g").string()},
                                       Isolated(folder, ":65000"), folder.path() / "errors.log");
  EXPECT_EQ(status, kExitNoDisplay);
}

}  // namespace
}  // namespace quillora
