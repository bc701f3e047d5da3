// The quillora program itself: in a real window under a virtual display, and its exit statuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "desktop/desktop_alert_dialogs.h"
#include "desktop/window/service_panels.h"
#include "device_services/device_fixture.h"
#include "engine/media/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "platform/alert_dialog.h"
#include "platform/image_texture.h"
#include "screens/app_host.h"
#include "screens/app_screens.h"
#include "screens/assets.h"
#include "screens/kit.h"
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

// A screen of the app as it draws headless, at the window's size (each window pixel the mean of the 2 x 2
// screen pixels it shows), and the part of it that ads may cover, which the comparison leaves out: the
// ads come from the SDK's thread whenever the network answers.
struct Reference {
  XDisplay::Picture picture;
  std::vector<bool> covered;
};

Reference HeadlessReference(screens::AppHost& host) {
  Reference r{{kWindowWidth, kWindowHeight, {}}, {}};
  auto shot = host.Picture();
  EXPECT_TRUE(shot);
  if (!shot) return r;
  PanelServices services;
  services.ads = host.ads().network.get();
  ServicePanels ads(std::move(services), 1080, 1920);
  ads.Update();
  const auto pixels = shot.value()->GetPixels32();
  EXPECT_TRUE(pixels);
  if (!pixels) return r;
  const std::span<const RgbaColour32> screen = pixels.value();
  r.picture.pixels.resize(static_cast<std::size_t>(kWindowWidth * kWindowHeight));
  r.covered.resize(r.picture.pixels.size());
  for (int y = 0; y < kWindowHeight; ++y) {
    for (int x = 0; x < kWindowWidth; ++x) {
      int red = 0, green = 0, blue = 0;
      bool covered = false;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const int sx = 2 * x + dx;
          const int sy = 1919 - (2 * y + dy);  // the window's top row first
          const RgbaColour32 p = screen[static_cast<std::size_t>(sy * 1080 + sx)];
          red += p.r;
          green += p.g;
          blue += p.b;
          covered = covered || ads.Claims({static_cast<float>(sx), static_cast<float>(sy)});
        }
      }
      const auto i = static_cast<std::size_t>(y * kWindowWidth + x);
      r.picture.pixels[i] = {static_cast<std::uint8_t>(red / 4), static_cast<std::uint8_t>(green / 4),
                             static_cast<std::uint8_t>(blue / 4), 255};
      r.covered[i] = covered;
    }
  }
  return r;
}

// The mean difference over the pixels no ad covers, and how many of them differ a lot.
void ExpectLooksLike(const XDisplay::Picture& shown, const Reference& expected) {
  ASSERT_EQ(shown.width, kWindowWidth);
  ASSERT_EQ(shown.height, kWindowHeight);
  double total = 0;
  std::size_t compared = 0;
  std::size_t far = 0;
  for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
    if (expected.covered[i]) continue;
    const int d = std::abs(shown.pixels[i].r - expected.picture.pixels[i].r) +
                  std::abs(shown.pixels[i].g - expected.picture.pixels[i].g) +
                  std::abs(shown.pixels[i].b - expected.picture.pixels[i].b);
    total += d;
    ++compared;
    if (d > 96) ++far;
  }
  ASSERT_GT(compared, shown.pixels.size() / 2);
  EXPECT_LT(total / static_cast<double>(compared), 6.0);
  EXPECT_LT(far, compared / 200) << "pixels far from the headless picture";
}

// Where the object at `path` of the headless app's current screen is, in screen pixels.
Vector2D Centre(screens::AppHost& host, std::string_view path) {
  SceneObject* object = host.Find(path);
  EXPECT_NE(object, nullptr) << path;
  return object != nullptr ? screens::ScreenCentre(*object) : Vector2D{};
}

std::shared_ptr<const screens::AppAssets> Assets() {
  screens::AssetsResult loaded = screens::LoadAppAssets(screens::DefaultAssetsFolder());
  EXPECT_TRUE(loaded.assets) << loaded.error;
  return std::make_shared<const screens::AppAssets>(std::move(*loaded.assets));
}

TEST_F(WindowProgramTest, StartsShowsTheMenuTakesInputSavesADesignAndClosesCleanly) {
  const std::filesystem::path gallery = folder.path() / "gallery";
  ProgramRun run(kProgram, {"--window-size", std::to_string(kWindowWidth), "--gallery", gallery.string()},
                 Windowed(folder, x.name()), folder.path() / "quillora.log");
  ASSERT_TRUE(run.started());
  // The same screens headless, to know where things are and how they look.
  screens::AppHostOptions options;
  options.galleryFolder = folder.path() / "headless gallery";
  options.shareOutbox = folder.path() / "headless share";
  screens::AppHost host(std::move(options), Assets());
  host.Start();

  ASSERT_TRUE(run.WaitForError("Window: showing 'Menu Showcase'.")) << run.errors();
  const unsigned long window = x.FindWindow("Quillora");
  ASSERT_NE(window, 0u) << run.errors();
  ExpectLooksLike(x.Capture(window), HeadlessReference(host));

  // Into the circle studio, a text typed into its field, and Save, as a person does it.
  ClickAt(window, Centre(host, "Canvas/Open circle studio"));
  ASSERT_TRUE(run.WaitForError("Window: showing 'Circle Studio'.")) << run.errors();
  ASSERT_TRUE(host.Tap("Canvas/Open circle studio"));
  // A window manager gives the keyboard to the window the person clicks; Xvfb has none, so the test does.
  Xdotool({"windowfocus", "--sync", std::to_string(window)});
  ClickAt(window, Centre(host, "Canvas/Text field"));
  // The field's start text ("Quillora") cleared from its end, then the new one typed.
  std::vector<std::string> keys{"key", "--delay", "20", "End"};
  for (int i = 0; i < 8; ++i) keys.emplace_back("BackSpace");
  Xdotool(keys);
  Xdotool({"type", "--delay", "20", "Ring"});
  ASSERT_TRUE(host.TypeInto("Canvas/Text field", {"Ring"}));
  ClickAt(window, Centre(host, "Canvas/Save"));
  ASSERT_TRUE(run.WaitForError("Alert dialog shown")) << run.errors();
  std::vector<std::filesystem::path> saved;
  for (const auto& entry : std::filesystem::directory_iterator(gallery / "Logos"))
    saved.push_back(entry.path());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(saved[0].filename().string().starts_with("Logo-")) << saved[0];
  EXPECT_EQ(saved[0].extension(), ".png");
  // The saved design shows the typed text as the headless app saves it.
  ASSERT_TRUE(host.Tap("Canvas/Save"));
  ASSERT_EQ(host.gallery().saved().size(), 1u);
  ImageTexture mine(1, 1, "window");
  ImageTexture theirs(1, 1, "headless");
  ASSERT_TRUE(LoadImageFile(saved[0], mine));
  ASSERT_TRUE(LoadImageFile(host.gallery().saved()[0], theirs));
  ASSERT_EQ(mine.width(), theirs.width());
  ASSERT_EQ(mine.height(), theirs.height());
  const auto a = mine.GetPixels32();
  const auto b = theirs.GetPixels32();
  ASSERT_TRUE(a && b);
  double difference = 0;
  for (std::size_t i = 0; i < a.value().size(); ++i) {
    difference += std::abs(a.value()[i].r - b.value()[i].r) + std::abs(a.value()[i].g - b.value()[i].g) +
                  std::abs(a.value()[i].b - b.value()[i].b);
  }
  EXPECT_LT(difference / static_cast<double>(a.value().size()), 1.0)
      << "the window's design is the typed one";

  // The dialog's button, where the same panels put it over the same dialog.
  PanelServices services;
  services.dialogs = &host.dialogs();
  ServicePanels panels(std::move(services), 1080, 1920);
  panels.Update();
  const std::vector<std::string> buttons = panels.ButtonLabels();
  ASSERT_EQ(buttons.size(), 1u);
  ClickAt(window, *panels.ButtonCentre(buttons[0]));
  ASSERT_TRUE(run.WaitForError("Alert dialog closed with the button")) << run.errors();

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
  x.Focus(window);
  ASSERT_TRUE(run.WaitForError("the app is in the foreground now")) << run.errors();
  const std::string away = "Window: the app is in the background now.";
  const std::string back = "Window: the app is in the foreground now.";
  const std::size_t aways = run.CountInErrors(away);
  const std::size_t backs = run.CountInErrors(back);
  // The ads SDK hears of it too: the app-open ad's controller is told the state.
  const std::string told = "App State changed to : Background";
  const std::size_t tolds = run.CountInErrors(told);
  x.FocusAway();
  ASSERT_TRUE(run.WaitForErrorCount(away, aways + 1)) << run.errors();
  ASSERT_TRUE(run.WaitForErrorCount(told, tolds + 1)) << run.errors();
  x.Focus(window);
  ASSERT_TRUE(run.WaitForErrorCount(back, backs + 1)) << run.errors();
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
