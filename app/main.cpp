// The Quillora program. Until the screens exist it runs a short headless session of the engine core and
// says what happened: components coming to life on a screen, frames, work handed to the main thread from
// other threads, a screen change.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"

namespace {

using namespace quillora;

// Reports its hooks, so the run shows the lifecycle the engine drives.
class Announcer final : public ScriptComponent {
 protected:
  void OnCreate() override { LogInfo(fmt::format("{}: created", sceneObject().name())); }
  void OnEnable() override { LogInfo(fmt::format("{}: enabled", sceneObject().name())); }
  void OnStart() override {
    LogInfo(fmt::format("{}: started at frame {}", sceneObject().name(), engine().frameCount()));
  }
  void OnFrame() override { ++frames_; }
  void OnDisable() override {
    LogInfo(fmt::format("{}: disabled after {} frames", sceneObject().name(), frames_));
  }
  void OnDestroy() override { LogInfo(fmt::format("{}: destroyed", sceneObject().name())); }

 private:
  int frames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Quillora: decorative text design, headless"};
  int frames = 5;
  int threads = 4;
  cli.add_option("--frames", frames, "Frames to run on each screen")->check(CLI::Range(1, 100000));
  cli.add_option("--threads", threads, "Worker threads that post to the main thread")
      ->check(CLI::Range(0, 64));
  CLI11_PARSE(cli, argc, argv);

  Engine engine;
  engine.RegisterScreen("Menu Showcase", [](Screen& screen) {
    SceneObject& canvas = screen.CreateObject("Canvas");
    canvas.AddComponent<Announcer>();
    SceneObject& title = canvas.CreateChild("Title");
    title.AddComponent<Announcer>();
    SceneObject& hidden = canvas.CreateChild("Hidden panel");
    hidden.SetObjectActive(false);
    hidden.AddComponent<Announcer>();  // comes to life only when the panel is shown
  });
  engine.RegisterScreen("Editor",
                        [](Screen& screen) { screen.CreateObject("Editor").AddComponent<Announcer>(); });

  engine.LoadScreenNow("Menu Showcase");
  engine.RunFrames(frames);

  std::atomic<int> delivered{0};
  std::vector<std::jthread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&engine, &delivered] {
      for (int i = 0; i < 100; ++i) engine.mainThread().Post([&delivered] { ++delivered; });
    });
  }
  workers.clear();  // joins
  engine.RunFrame();
  LogInfo(fmt::format("main thread ran {} tasks posted from {} threads", delivered.load(), threads));

  engine.screen().Find("Canvas/Hidden panel")->SetObjectActive(true);
  engine.RunFrames(frames);
  engine.LoadScreen("Editor");
  engine.RunFrame();
  LogInfo(fmt::format("now on screen '{}' after {} frames", engine.currentScreenName(), engine.frameCount()));
  engine.LoadScreen("No such screen");
  engine.RunFrame();
  return 0;
}
