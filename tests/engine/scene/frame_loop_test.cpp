/*
 * Drives an engine one frame at a time with a hand-advanced clock and checks what each frame
 * changed: the time scripts read, when posted tasks run, and when one screen replaces another.
 * Probes and posted lambdas append to a shared journal, so one comparison covers both what ran and
 * in which order. Posted tasks and LoadScreen requests are expected to wait for RunFrame, while
 * LoadScreenNow acts at once. Further tests use the dispatcher alone with real threads, place
 * objects below a transformed parent, and capture log lines.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/engine.h"
#include "platform/image_texture.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

// Takes one time sample per OnFrame, so the length of times is also the number of frames this
// component saw. With a null journal only the samples are kept; a journal that is set must outlive
// the component, because OnDestroy writes to it too.
class Probe : public ScriptComponent {
 public:
  std::vector<float> times;
  std::vector<std::string>* journal = nullptr;

 protected:
  void OnFrame() override {
    times.push_back(engine().TimeSinceStart());
    if (journal) journal->push_back("frame");
  }
  void OnDestroy() override {
    if (journal) journal->push_back("destroy");
  }
};

class FrameLoop : public ::testing::Test {
 protected:
  std::vector<std::string> journal;  // outlives the engine, whose teardown still writes to it
  // Declared before engine because members are built in declaration order and the engine's
  // initializer reads it. Starting at 100 shows that times are relative: the first frame must
  // report 0, not 100.
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>(100.0);
  Engine engine{{clock}};
};

TEST_F(FrameLoop, TimeSinceStartIsFixedPerFrameFromTheInjectedClock) {
  Probe& probe = engine.screen().CreateObject("p").AddComponent<Probe>();
  engine.RunFrame();
  clock->Advance(0.5);
  engine.RunFrame();
  // The clock now stands at 100.75, but the last frame began at 100.5, so the reading stays 0.5
  // until the next RunFrame.
  clock->Advance(0.25);
  EXPECT_FLOAT_EQ(engine.TimeSinceStart(), 0.5f) << "the clock is read at the start of a frame only";
  engine.RunFrame();
  EXPECT_EQ(probe.times, (std::vector<float>{0.0f, 0.5f, 0.75f}));
  EXPECT_EQ(engine.frameCount(), 3);
}

TEST_F(FrameLoop, TargetFrameRateIsASetting) {
  // Accepts zero or any negative value, so the exact default is not pinned down.
  EXPECT_LE(engine.targetFrameRate(), 0);
  engine.SetTargetFrameRate(60);
  EXPECT_EQ(engine.targetFrameRate(), 60);
}

TEST_F(FrameLoop, DispatcherRunsLateInTheFrameAndPostsFromADrainWaitForTheNextFrame) {
  engine.screen().CreateObject("p").AddComponent<Probe>().journal = &journal;
  engine.mainThread().Post([&] {
    journal.push_back("task");
    // The inner lambda runs a frame later, when the outer one may be gone. That works because [&]
    // captures this here: engine and journal are fixture members, not locals of the outer lambda.
    engine.mainThread().Post([&] { journal.push_back("posted while draining"); });
  });
  EXPECT_TRUE(journal.empty()) << "nothing runs inside Post";
  engine.RunFrame();
  EXPECT_EQ(journal, (std::vector<std::string>{"frame", "task"}));
  engine.RunFrame();
  EXPECT_EQ(journal, (std::vector<std::string>{"frame", "task", "frame", "posted while draining"}));
}

TEST_F(FrameLoop, CompletionBoundToADestroyedComponentIsDropped) {
  Probe& probe = engine.screen().CreateObject("p").AddComponent<Probe>();
  Ref<Probe> ref = &probe;
  bool ran = false;
  bool unboundRan = false;
  engine.mainThread().Post(ref, [&] { ran = true; });
  engine.mainThread().Post(Ref<Probe>(), [&] { ran = true; });  // bound to nothing: dropped too
  engine.mainThread().Post([&] { unboundRan = true; });
  // The component is still alive when Post is called, so Post itself cannot decide to drop the
  // task. Both dropped tasks set the same flag, and one check covers them.
  DestroyComponent(probe);
  engine.RunFrame();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(unboundRan);
}

TEST(Dispatcher, ConcurrentPostsFromSeveralThreadsAllRunOnceInPostingOrderPerThread) {
  MainThreadDispatcher dispatcher;
  constexpr int kThreads = 8;
  constexpr int kPerThread = 2000;
  std::vector<std::vector<int>> seen(kThreads);
  // Holds the threads back until all have been created, so that their posts really overlap.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      // t and i are captured by value because the task runs after this iteration has ended. The
      // inner vectors need no lock: tasks run inside Drain, which is called from the test thread
      // alone.
      for (int i = 0; i < kPerThread; ++i) dispatcher.Post([&seen, t, i] { seen[t].push_back(i); });
    });
  }
  go = true;
  // Drain returns how many tasks it ran; the loop ends once 8 * 2000 = 16000 have been counted.
  std::size_t ran = 0;
  // Drain while the threads are still posting, as the main loop would.
  while (ran < static_cast<std::size_t>(kThreads * kPerThread)) ran += dispatcher.Drain();
  for (auto& th : threads) th.join();
  // All threads are joined and all expected tasks counted, so anything left here would be a task
  // queued twice.
  EXPECT_EQ(dispatcher.Drain(), 0u);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread));
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i);
  }
}

// Registers two screens whose builders each create one object with a journaling Probe. Registering
// does not load them; each test chooses when that happens.
class ScreenLoading : public FrameLoop {
 protected:
  void SetUp() override {
    engine.RegisterScreen(
        "Menu", [this](Screen& s) { s.CreateObject("menu").AddComponent<Probe>().journal = &journal; });
    engine.RegisterScreen(
        "Editor", [this](Screen& s) { s.CreateObject("editor").AddComponent<Probe>().journal = &journal; });
  }
};

TEST_F(ScreenLoading, LoadingByNameReplacesTheScreenAtTheEndOfTheFrame) {
  ASSERT_TRUE(engine.LoadScreenNow("Menu"));
  Ref<SceneObject> menu = engine.screen().Find("menu");
  ASSERT_TRUE(IsAlive(menu));
  engine.LoadScreen("Editor");
  EXPECT_TRUE(IsAlive(menu)) << "not before the end of the frame";
  engine.RunFrame();
  // The old screen's probe still gets its frame hook before it is destroyed. The new screen's
  // probe has no entry yet, since it arrives after the frame hooks have run.
  EXPECT_EQ(journal, (std::vector<std::string>{"frame", "destroy"}));
  EXPECT_FALSE(IsAlive(menu));
  EXPECT_NE(engine.screen().Find("editor"), nullptr);
  EXPECT_EQ(engine.currentScreenName(), "Editor");
}

TEST_F(ScreenLoading, WhatTheScreenKeepsLivesUntilTheScreenIsUnloaded) {
  ASSERT_TRUE(engine.LoadScreenNow("Menu"));
  auto picture = std::make_shared<ImageTexture>(2, 2, "picture");
  const Ref<ImageTexture> ref = picture.get();
  engine.KeepUntilScreenUnloaded(picture);
  engine.KeepUntilScreenUnloaded(picture);
  engine.KeepUntilScreenUnloaded(nullptr);
  EXPECT_EQ(engine.screen().keptCount(), 1u) << "kept once, and nothing for no object";
  // Gives up the test's own share, so from here the picture lives only through the screen's.
  picture.reset();
  engine.RunFrames(2);
  EXPECT_TRUE(IsAlive(ref)) << "the screen owns it";

  engine.LoadScreen("Editor");
  engine.RunFrame();
  EXPECT_FALSE(IsAlive(ref)) << "released with its screen";
  // engine.screen() is the new screen by now, and it starts with nothing kept.
  EXPECT_EQ(engine.screen().keptCount(), 0u);

  // Someone who holds it as well keeps it past the screen.
  auto shared = std::make_shared<ImageTexture>(1, 1, "shared");
  engine.KeepUntilScreenUnloaded(shared);
  ASSERT_TRUE(engine.LoadScreenNow("Menu"));
  // Two owners before the load, the local pointer and the screen; one afterwards.
  EXPECT_EQ(shared.use_count(), 1);
}

TEST_F(ScreenLoading, UnknownNameGivesAnErrorLineAndKeepsTheScreen) {
  testing::LogCapture log;
  ASSERT_TRUE(engine.LoadScreenNow("Menu"));
  engine.LoadScreen("Nowhere");
  engine.RunFrame();
  // Capture began before the first load, so comparing the whole list also shows that loading a
  // registered screen logs nothing.
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{
                "[error] Screen 'Nowhere' cannot be loaded: no screen of that name is registered."}));
  EXPECT_NE(engine.screen().Find("menu"), nullptr);
  EXPECT_EQ(engine.currentScreenName(), "Menu");
}

TEST(SceneObjects, WorldPlacementComposesThroughParents) {
  Engine engine;
  SceneObject& parent = engine.screen().CreateObject("parent");
  parent.transform().localPosition = {10.0f, 0.0f, 0.0f};
  parent.transform().localRotation = Rotation3D::Euler(0.0f, 0.0f, 90.0f);
  SceneObject& child = parent.CreateChild("child");
  child.transform().localPosition = {1.0f, 0.0f, 0.0f};
  // The parent turns the child's (1, 0, 0) by 90 degrees about z into (0, 1, 0), then adds (10, 0,
  // 0), giving (10, 1, 0).
  const Vector3D p = child.worldPosition();
  EXPECT_NEAR(p.x, 10.0f, 1e-5f);
  EXPECT_NEAR(p.y, 1.0f, 1e-5f);
  child.transform().localRotation = Rotation3D::Euler(-90.0f, 0.0f, 0.0f);
  const Vector3D f = child.forward();  // +z tipped towards +y, then turned about z by the parent
  EXPECT_NEAR(f.x, -1.0f, 1e-5f);
  EXPECT_NEAR(f.y, 0.0f, 1e-5f);
  EXPECT_NEAR(f.z, 0.0f, 1e-5f);
  // Setting a world position has to undo the parent: (10, 5, 0) less (10, 0, 0) is (0, 5, 0), and
  // turning that back by 90 degrees gives a local (5, 0, 0).
  ASSERT_TRUE(child.SetWorldPosition({10.0f, 5.0f, 0.0f}));
  EXPECT_NEAR(child.worldPosition().x, 10.0f, 1e-5f);
  EXPECT_NEAR(child.worldPosition().y, 5.0f, 1e-5f);
  // A zero factor leaves the parent's scale without an inverse. The call must then report failure
  // and leave localPosition untouched.
  parent.transform().localScale = {0.0f, 1.0f, 1.0f};
  const Vector3D before = child.transform().localPosition;
  EXPECT_FALSE(child.SetWorldPosition({0.0f, 0.0f, 0.0f})) << "no local position reaches it";
  EXPECT_EQ(child.transform().localPosition, before);
  parent.transform().localScale = {1.0f, 1.0f, 1.0f};
  EXPECT_EQ(engine.screen().Find("parent/child"), &child);
  EXPECT_EQ(engine.screen().Find("parent/none"), nullptr);
  child.SetTag("Palette");
  std::vector<SceneObject*> tagged;
  engine.screen().FindWithTag("Palette", tagged);
  EXPECT_EQ(tagged, (std::vector<SceneObject*>{&child}));
}

TEST(Log, LinesFromManyThreadsAreCapturedWholeWithTheirLevelAndObject) {
  testing::LogCapture log;
  Engine engine;
  SceneObject& object = engine.screen().CreateObject("Save button");
  LogError("Could not save.", &object);
  LogInfo("Saved.");
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{"[error] Could not save. (object 'Save button')", "[info] Saved."}));
  // Drops the two lines above, so the count below is 4 * 250 = 1000 worker lines and nothing else.
  log.clear();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 250; ++i) LogInfo("line from a worker thread");
    });
  }
  for (auto& th : threads) th.join();
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1000u);
  // text is the bare message, without the level that texts() puts in front. Exact equality would
  // expose lines cut short or mixed together.
  for (const auto& line : lines) ASSERT_EQ(line.text, "line from a worker thread");
}

}  // namespace
}  // namespace quillora
