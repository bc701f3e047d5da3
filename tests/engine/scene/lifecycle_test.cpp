/*
 * Pins down the order in which the engine calls script hooks as components are added, switched on
 * or off and destroyed, directly or through their objects. Recorders write to one shared journal
 * and Take empties it, so each comparison covers just what happened since the previous one.
 * Create, enable, disable and destroy entries appear as soon as the call that causes them returns,
 * while start and frame entries need a RunFrame. The remaining tests cover references to destroyed
 * objects, component lookup, and when a UI component counts as active.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/engine.h"
#include "platform/scene_object.h"

namespace quillora {
namespace {

using Journal = std::vector<std::string>;

// Writes "<label>:<hook>" for every hook the engine calls, and can act from inside its hooks.
class Recorder : public ScriptComponent {
 public:
  std::string label;
  // Must be set before the first hook runs, because Note dereferences it without a check.
  Journal* journal = nullptr;
  int framesToRun = -1;  // switches itself off after this many frames; -1: never
  std::function<void(Recorder&)> onEnableAction;

 protected:
  void OnCreate() override { Note("create"); }
  void OnEnable() override {
    Note("enable");
    if (onEnableAction) onEnableAction(*this);
  }
  void OnStart() override { Note("start"); }
  void OnFrame() override {
    Note("frame");
    // With framesToRun = 2 the first frame leaves 1, the second reaches 0 and disables the
    // component from inside its own hook. The > 0 test means 0 sets no limit either, so a
    // component enabled again afterwards keeps running.
    if (framesToRun > 0 && --framesToRun == 0) SetEnabled(false);
  }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }

 private:
  void Note(const char* hook) { journal->push_back(label + ":" + hook); }
};

class Lifecycle : public ::testing::Test {
 protected:
  // The lambda configures the component inside AddComponent, before OnCreate, which already needs
  // label and journal. Setting enabled there as well is what keeps a component added as disabled
  // from ever logging an enable.
  Recorder& Add(SceneObject& object, std::string label, bool enabled = true) {
    return object.AddComponent<Recorder>([&](Recorder& r) {
      r.label = std::move(label);
      r.journal = &journal;
      r.SetEnabled(enabled);
    });
  }
  // Returns the entries so far and leaves the journal empty. Tests also call it just to discard
  // what their setup logged.
  Journal Take() { return std::exchange(journal, {}); }

  Journal journal;  // outlives the engine, whose teardown still writes to it
  Engine engine{{std::make_shared<ManualFrameClock>()}};
};

TEST_F(Lifecycle, HooksRunInEngineOrderAcrossSeveralComponents) {
  SceneObject& root = engine.screen().CreateObject("root");
  Add(root, "a");
  Add(root, "b", /*enabled=*/false);
  SceneObject& child = root.CreateChild("child");
  Add(child, "c");
  // Each component is created and enabled before the next is added. b is created although it is
  // disabled; only its enable is held back.
  EXPECT_EQ(Take(), (Journal{"a:create", "a:enable", "b:create", "c:create", "c:enable"}));

  engine.RunFrame();
  // All pending starts run before the first frame hook, so a component can rely on the others
  // having started.
  EXPECT_EQ(Take(), (Journal{"a:start", "c:start", "a:frame", "c:frame"}));

  std::vector<Recorder*> onRoot;
  root.FindComponents(onRoot);
  // The lookup returns disabled components too, in the order they were added, which makes index 1
  // b.
  ASSERT_EQ(onRoot.size(), 2u);
  onRoot[1]->SetEnabled(true);  // b: enable now, start before its first frame
  EXPECT_EQ(Take(), (Journal{"b:enable"}));
  engine.RunFrame();
  // b runs between a and c although it was enabled last: frame order follows the place in the
  // scene, not the time of enabling.
  EXPECT_EQ(Take(), (Journal{"b:start", "a:frame", "b:frame", "c:frame"}));
}

TEST_F(Lifecycle, DeactivatingAnObjectDisablesEverythingBelowItAndReactivatingEnablesIt) {
  SceneObject& root = engine.screen().CreateObject("root");
  SceneObject& child = root.CreateChild("child");
  Add(root, "a");
  Add(child, "c");
  Add(child, "off", /*enabled=*/false);
  engine.RunFrame();
  Take();

  root.SetObjectActive(false);
  // The component named off was not enabled, so it gets no disable hook.
  EXPECT_EQ(Take(), (Journal{"a:disable", "c:disable"}));
  EXPECT_FALSE(child.activeInHierarchy());
  // activeSelf is the object's own flag and does not change with the parent; activeInHierarchy
  // also takes the ancestors into account.
  EXPECT_TRUE(child.activeSelf());
  engine.RunFrame();
  EXPECT_TRUE(Take().empty()) << "no frame hooks while inactive";

  child.SetObjectActive(false);  // inactive below an inactive parent: nothing runs
  root.SetObjectActive(true);
  // c stays silent because its own object was switched off meanwhile. It is enabled only once both
  // root and child are active.
  EXPECT_EQ(Take(), (Journal{"a:enable"}));
  child.SetObjectActive(true);
  EXPECT_EQ(Take(), (Journal{"c:enable"}));
}

TEST_F(Lifecycle, ComponentOnInactiveObjectIsCreatedWhenTheObjectFirstBecomesActive) {
  SceneObject& hidden = engine.screen().CreateObject("hidden");
  hidden.SetObjectActive(false);
  // Unlike a disabled component on an active object, which is created at once, this one gets no
  // hook at all until its object is active.
  Add(hidden, "h");
  engine.RunFrame();
  EXPECT_TRUE(Take().empty());
  hidden.SetObjectActive(true);
  EXPECT_EQ(Take(), (Journal{"h:create", "h:enable"}));
  engine.RunFrame();
  EXPECT_EQ(Take(), (Journal{"h:start", "h:frame"}));
}

TEST_F(Lifecycle, DestroyingAnEnabledComponentDisablesItFirst) {
  SceneObject& root = engine.screen().CreateObject("root");
  Recorder& a = Add(root, "a");
  Add(root, "b", /*enabled=*/false);
  engine.RunFrame();
  Take();

  DestroyComponent(a);
  EXPECT_EQ(Take(), (Journal{"a:disable", "a:destroy"}));
  // The reference can still be used here because the component's memory is kept until the end of
  // the frame.
  DestroyComponent(a);  // a second destroy in the same frame is harmless
  EXPECT_TRUE(Take().empty());

  DestroyObject(root);
  EXPECT_EQ(Take(), (Journal{"b:destroy"})) << "a disabled component is destroyed without a disable hook";
  engine.RunFrame();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(engine.screen().rootCount(), 0u);
}

TEST_F(Lifecycle, ComponentCanSwitchItselfOff) {
  SceneObject& root = engine.screen().CreateObject("root");
  // Set after create and enable have run, which is early enough because OnFrame is the first hook
  // to read it.
  Add(root, "a").framesToRun = 2;
  engine.RunFrames(4);
  EXPECT_EQ(Take(), (Journal{"a:create", "a:enable", "a:start", "a:frame", "a:frame", "a:disable"}));
}

TEST_F(Lifecycle, ComponentAddedDuringAFrameStartsInTheNextOne) {
  SceneObject& root = engine.screen().CreateObject("root");
  Add(root, "a").onEnableAction = [&](Recorder&) {};
  engine.RunFrame();
  Take();
  Add(root, "late");
  EXPECT_EQ(Take(), (Journal{"late:create", "late:enable"}));
  engine.RunFrame();
  // late starts ahead of a's frame hook even though a was added first, since starts come before
  // the frame hooks.
  EXPECT_EQ(Take(), (Journal{"late:start", "a:frame", "late:frame"}));
}

TEST_F(Lifecycle, ConfigureRunsBeforeAnyHook) {
  SceneObject& root = engine.screen().CreateObject("root");
  Add(root, "stored-off", /*enabled=*/false);
  // Had the configuration run after the hooks, an enable entry would be expected here as well.
  EXPECT_EQ(Take(), (Journal{"stored-off:create"}));
}

// Adds nothing to the fixture; it gives the reference and lookup tests a suite name of their own.
class IsAliveTest : public Lifecycle {};

TEST_F(IsAliveTest, ReferencesTestFalseOnceTheirObjectIsDestroyed) {
  SceneObject& root = engine.screen().CreateObject("root");
  SceneObject& child = root.CreateChild("child");
  Recorder& onChild = Add(child, "c");
  Ref<SceneObject> rootRef = &root;
  Ref<SceneObject> childRef = &child;
  Ref<Recorder> componentRef = &onChild;
  // A reference to the base type made from one to the derived type follows the same component, so
  // both go dead together.
  Ref<ScriptComponent> baseRef = componentRef;
  Ref<Recorder> none;

  EXPECT_TRUE(IsAlive(rootRef) && IsAlive(childRef) && IsAlive(componentRef) && IsAlive(baseRef));
  EXPECT_FALSE(IsAlive(none));

  DestroyComponent(onChild);
  EXPECT_FALSE(IsAlive(componentRef));
  EXPECT_FALSE(IsAlive(baseRef));
  // get() gives null for a destroyed target, even though its memory has not been released yet.
  EXPECT_EQ(componentRef.get(), nullptr);
  EXPECT_TRUE(IsAlive(childRef));

  DestroyObject(root);
  EXPECT_FALSE(IsAlive(rootRef));
  EXPECT_FALSE(IsAlive(childRef)) << "children go with their parent";
  engine.RunFrame();  // memory released: the references still answer, without touching it
  EXPECT_FALSE(IsAlive(rootRef));
  EXPECT_FALSE(IsAlive(componentRef));
}

TEST_F(IsAliveTest, FindComponentOnSameOrGivenObject) {
  SceneObject& a = engine.screen().CreateObject("a");
  SceneObject& b = engine.screen().CreateObject("b");
  Recorder& onB = Add(b, "b");
  EXPECT_EQ(FindComponent<Recorder>(a), nullptr);
  EXPECT_EQ(FindComponent<Recorder>(b), &onB);
  // Passing a component searches the object it sits on. The cast shows that the base type is
  // enough for this.
  EXPECT_EQ(FindComponent<Recorder>(static_cast<ScriptComponent&>(onB)), &onB);
}

TEST_F(IsAliveTest, TheLookupFindsTheFirstComponentAsHeldUntilItIsReleased) {
  SceneObject& object = engine.screen().CreateObject("object");
  Recorder& first = Add(object, "first");
  Recorder& second = Add(object, "second");
  DestroyComponent(first);

  // Until the end of the frame the destroyed component is still the first one, and dead.
  Recorder* found = FindComponent<Recorder>(object);
  // A result that is not null may therefore be dead, and a caller that may run after a destroy in
  // the same frame must test it with IsAlive.
  EXPECT_EQ(found, &first);
  EXPECT_FALSE(IsAlive(Ref<Recorder>(found)));
  EXPECT_EQ(object.FindComponent<Recorder>(), &first);
  EXPECT_EQ(FindComponent<Recorder>(static_cast<ScriptComponent&>(second)), &first);
  EXPECT_EQ(object.FindLiveComponent<Recorder>(), &second) << "the engine's own lookup passes over it";

  engine.RunFrame();  // released
  EXPECT_EQ(FindComponent<Recorder>(object), &second);
  DestroyComponent(second);
  engine.RunFrame();
  EXPECT_EQ(FindComponent<Recorder>(object), nullptr);
  EXPECT_EQ(object.FindLiveComponent<Recorder>(), nullptr);
}

}  // namespace
}  // namespace quillora

namespace quillora {
namespace {

// Counts its calls, so the test can tell one notification from several.
class Animated : public UiBehaviour {
 public:
  int afterAnimation = 0;

 protected:
  void OnAfterAnimation() override { ++afterAnimation; }
};

TEST(UiBehaviourTest, ActiveWhenEnabledOnAnObjectActiveInTheScreen) {
  Engine engine;
  SceneObject& parent = engine.screen().CreateObject("parent");
  Animated& ui = parent.CreateChild("child").AddComponent<Animated>();
  EXPECT_TRUE(ui.IsActive());
  // Being enabled and having an active object chain are separate conditions, so each is switched
  // off alone while the other holds.
  ui.SetEnabled(false);
  EXPECT_FALSE(ui.IsActive());
  ui.SetEnabled(true);
  parent.SetObjectActive(false);
  EXPECT_FALSE(ui.IsActive()) << "an inactive ancestor makes it inactive";
  parent.SetObjectActive(true);
  EXPECT_TRUE(ui.IsActive());
  // Reaches OnAfterAnimation during the call itself; no frame is run in this test.
  ui.NotifyAnimationApplied();
  EXPECT_EQ(ui.afterAnimation, 1);
}

}  // namespace
}  // namespace quillora
