/*
 * Checks how PointerInput turns queued moves, presses, releases and wheel steps into notifications
 * for scene objects. Input waits for the next frame; there the topmost graphic that accepts the
 * point is hit, and a notification goes to the nearest suitable receiver on that object or its
 * parents. The tests write short scripts of Steps, which Run applies, and compare the shared
 * journal that the recorders fill, so the order across objects is checked too. A press fixes which
 * object gets the drag steps and the end, even after the pointer has left it.
 */
#include "platform/pointer_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/ui_test_scene.h"
#include "platform/ui_graphic.h"
#include "platform/ui_image.h"
#include "support/alloc_counter.h"

namespace quillora {
namespace {

using Journal = std::vector<std::string>;

// Writes "<object>:<notification>" for every pointer notification it receives, and checks that the
// platform's current pointer position is the one the notification is about.
class PointerRecorder : public UiBehaviour,
                        public PointerEnterReceiver,
                        public PointerExitReceiver,
                        public PointerClickReceiver,
                        public PointerDragReceiver,
                        public PointerDragEndReceiver {
 public:
  // May be null, and then nothing is written; the allocation test uses this to avoid building
  // strings.
  Journal* journal = nullptr;
  std::vector<PointerEventData> events;
  std::function<void(const char*)> onNotification;

  void OnPointerEnter(const PointerEventData& e) override { Note("enter", e); }
  void OnPointerExit(const PointerEventData& e) override { Note("exit", e); }
  void OnPointerClick(const PointerEventData& e) override { Note("click", e); }
  void OnPointerDrag(const PointerEventData& e) override { Note("drag", e); }
  void OnPointerDragEnd(const PointerEventData& e) override { Note("end", e); }

 private:
  void Note(const char* what, const PointerEventData& e) {
    EXPECT_EQ(engine().pointer().position(), e.position) << what;
    // The event is kept even without a journal, so tests can look at its data or just count it.
    events.push_back(e);
    if (journal != nullptr) journal->push_back(sceneObject().name() + ":" + what);
    // Called last, so the notification is already recorded when the callback gives new input.
    if (onNotification) onNotification(what);
  }
};

// Writes "<object>:down", ":up" and ":scroll <dx> <dy>" beside a PointerRecorder's journal.
class PressRecorder : public UiBehaviour,
                      public PointerDownReceiver,
                      public PointerUpReceiver,
                      public PointerScrollReceiver {
 public:
  // Must be set before the first notification arrives, since Note uses it without a null check.
  Journal* journal = nullptr;

  void OnPointerDown(const PointerEventData& e) override {
    // The event already shows the new state: pressed is true when down is told and false when up
    // is told.
    EXPECT_TRUE(e.pressed);
    Note("down");
  }
  void OnPointerUp(const PointerEventData& e) override {
    EXPECT_FALSE(e.pressed);
    Note("up");
  }
  void OnPointerScroll(const PointerEventData& e) override {
    // The cast drops any fraction, so a wheel step of -120 is written as "-120".
    Note("scroll " + std::to_string(static_cast<int>(e.scrollDelta.x)) + " " +
         std::to_string(static_cast<int>(e.scrollDelta.y)));
  }

 private:
  void Note(const std::string& what) { journal->push_back(sceneObject().name() + ":" + what); }
};

// Turns away every point left of a screen x.
class LeftCutFilter : public ScriptComponent, public PointerHitFilter {
 public:
  float cutX = 0.0f;
  bool AcceptsPointerAt(Vector2D screenPoint, const Camera* eventCamera) const override {
    EXPECT_EQ(eventCamera, nullptr) << "a canvas over the screen has no camera";
    // The cut itself is accepted: with cutX at 260, x 260 passes and x 250 is turned away.
    return screenPoint.x >= cutX;
  }
};

// A pointer script: m(x, y) moves, p presses, r releases, s(x, y) scrolls, f runs a frame.
struct Step {
  // Any letter other than m, p, r and s runs a frame; the scripts write f for it. The coordinates
  // matter to m and s alone.
  char op;
  float x = 0.0f;
  float y = 0.0f;
};

class PointerInputTest : public ::testing::Test, protected testing::UiTestScene {
 protected:
  // A panel over most of the screen, with the palette inside it at x 100..300, y 100..200.
  void SetUp() override {
    panel = &AddElement<UiImage, PointerRecorder>("panel", {0.0f, 0.0f, 500.0f, 400.0f});
    // The palette is a child of the panel, so what it does not receive can go up to the panel, and
    // hovering it hovers the panel too.
    palette = &AddElement<UiImage, PointerRecorder>(*panel, "palette", {100.0f, 100.0f, 200.0f, 100.0f});
    // Both recorders write to one journal, which keeps the order between the two objects.
    for (SceneObject* o : {panel, palette}) Recorder(*o).journal = &journal;
  }
  static PointerRecorder& Recorder(SceneObject& o) { return *o.FindComponent<PointerRecorder>(); }
  PointerInput& pointer() { return engine.pointer(); }

  // Apart from the frame step, this merely queues input, so a script without a closing f leaves it
  // waiting for a later frame.
  void Apply(const Step& s) {
    switch (s.op) {
      case 'm':
        pointer().MoveTo(s.x, s.y);
        break;
      case 'p':
        pointer().Press();
        break;
      case 'r':
        pointer().Release();
        break;
      case 's':
        pointer().Scroll(s.x, s.y);
        break;
      default:
        engine.RunFrame();
    }
  }
  // Runs the script and returns what was noted meanwhile.
  Journal Run(const std::vector<Step>& script) {
    for (const Step& s : script) Apply(s);
    // Emptying the journal while returning it makes each Run report its own notifications and none
    // from earlier ones.
    return std::exchange(journal, {});
  }

  Journal journal;
  SceneObject* panel = nullptr;
  SceneObject* palette = nullptr;
};

TEST_F(PointerInputTest, InputTakesEffectAtTheNextFrame) {
  pointer().MoveTo(150.0f, 150.0f);
  pointer().Press();
  pointer().Release();
  // Even the pointer's presence waits for the frame.
  EXPECT_FALSE(pointer().present());
  EXPECT_TRUE(journal.empty());
  engine.RunFrame();
  // Enters are told from the innermost object outwards, and the whole tap fits in a single frame.
  EXPECT_EQ(journal, (Journal{"palette:enter", "panel:enter", "palette:click"}));
  EXPECT_EQ(pointer().position(), (Vector2D{150.0f, 150.0f}));
  EXPECT_FALSE(pointer().pressed());
}

TEST_F(PointerInputTest, NotificationSequences) {
  struct Case {
    const char* name;
    std::vector<Step> script;
    Journal expected;
  };
  // A click needs press and release over the same receiver. In the last case the pointer leaves
  // and returns, so the palette still gets its click, followed by the end of the drag. Its three
  // moves after the press give three drag steps, and where a move also changes the hover, the
  // exits or enters are told before the step.
  const Case cases[] = {
      {"tap",
       {{'m', 150, 150}, {'p'}, {'f'}, {'r'}, {'f'}},
       {"palette:enter", "panel:enter", "palette:click"}},
      {"a move to the same place is no drag step",
       {{'m', 150, 150}, {'p'}, {'m', 150, 150}, {'r'}, {'f'}},
       {"palette:enter", "panel:enter", "palette:click"}},
      {"pressed elsewhere, released over it: no click",
       {{'m', 50, 50}, {'p'}, {'f'}, {'m', 150, 150}, {'f'}, {'r'}, {'f'}},
       // The press began on the panel, which drags; the palette only sees the hover.
       {"panel:enter", "palette:enter", "panel:drag", "panel:end"}},
      {"pressed over it, released elsewhere: steps and end, no click",
       {{'m', 150, 150}, {'p'}, {'f'}, {'m', 50, 50}, {'f'}, {'r'}, {'f'}},
       {"palette:enter", "panel:enter", "palette:exit", "palette:drag", "palette:end"}},
      {"a drag that leaves and comes back",
       {{'m', 150, 150},
        {'p'},
        {'m', 160, 150},
        {'f'},
        {'m', 700, 450},
        {'f'},
        {'m', 170, 160},
        {'r'},
        {'f'}},
       {"palette:enter", "panel:enter", "palette:drag", "palette:exit", "panel:exit", "palette:drag",
        "palette:enter", "panel:enter", "palette:drag", "palette:click", "palette:end"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(Run(k.script), k.expected);
    // The result is dropped, so the exits caused here do not count for the next case.
    Run({{'m', 900, 450}, {'f'}});  // away from everything before the next case
  }
}

TEST_F(PointerInputTest, PressReleaseAndScrollReachTheNearestReceiverOfTheirKind) {
  // Only the palette hears presses and wheels; the panel hears the rest as before.
  palette->AddComponent<PressRecorder>([&](PressRecorder& r) { r.journal = &journal; });
  struct Case {
    const char* name;
    std::vector<Step> script;
    Journal expected;
  };
  // The object that heard the press also hears the release: in the second case the pointer is at
  // (50, 50), over the panel, yet the palette gets up. Up comes before click and before the end of
  // a drag. The panel has no PressRecorder, and notifications do not go down to a child, so
  // presses and wheels at (50, 50) are not written by anyone.
  const Case cases[] = {
      {"tap: down, up, then the click",
       {{'m', 150, 150}, {'p'}, {'f'}, {'r'}, {'f'}},
       {"palette:enter", "panel:enter", "palette:down", "palette:up", "palette:click"}},
      {"released elsewhere: up on the pressed object all the same",
       {{'m', 150, 150}, {'p'}, {'f'}, {'m', 50, 50}, {'r'}, {'f'}},
       {"palette:enter", "panel:enter", "palette:down", "palette:exit", "palette:drag", "palette:up",
        "palette:end"}},
      {"pressed where no object hears presses",
       {{'m', 50, 50}, {'p'}, {'r'}, {'f'}},
       {"panel:enter", "panel:click"}},
      {"wheel over it",
       {{'m', 150, 150}, {'s', 0, -120}, {'f'}},
       {"palette:enter", "panel:enter", "palette:scroll 0 -120"}},
      {"wheel where no object hears it", {{'m', 50, 50}, {'s', 0, 40}, {'f'}}, {"panel:enter"}},
      {"a wheel over nothing", {{'s', 0, 40}, {'f'}}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(Run(k.script), k.expected);
    // Leaves the pointer at (900, 450), outside the panel, which is why the wheel case over
    // nothing needs no move of its own.
    Run({{'m', 900, 450}, {'f'}});
  }
}

TEST_F(PointerInputTest, EventDataCarriesPositionDeltaAndPressPosition) {
  // The release is at (400, 300), off the palette but on the panel, so the palette gets an exit
  // and an end but no click.
  Run({{'m', 150, 150}, {'p'}, {'f'}, {'m', 160, 155}, {'f'}, {'m', 400, 300}, {'r'}, {'f'}});
  const auto& e = Recorder(*palette).events;  // enter, drag, exit, drag, end
  // The entries are read by index below, so a wrong count must stop the test here.
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].delta, (Vector2D{})) << "the first position has nothing to move from";
  EXPECT_FALSE(e[0].pressed);
  EXPECT_EQ(e[1].position, (Vector2D{160.0f, 155.0f}));
  EXPECT_EQ(e[1].delta, (Vector2D{10.0f, 5.0f}));
  // The press position stays where the button went down while position follows the pointer.
  EXPECT_EQ(e[1].pressPosition, (Vector2D{150.0f, 150.0f}));
  EXPECT_TRUE(e[1].pressed);
  EXPECT_TRUE(e[1].dragging);
  // Measured from the previous move, not from the press: 400 - 160 = 240 and 300 - 155 = 145.
  EXPECT_EQ(e[3].delta, (Vector2D{240.0f, 145.0f}));
  EXPECT_EQ(e[4].position, (Vector2D{400.0f, 300.0f}));
  // The end is told after the release, so pressed is already false, while the press position is
  // still available.
  EXPECT_FALSE(e[4].pressed);
  EXPECT_EQ(e[4].pressPosition, (Vector2D{150.0f, 150.0f}));
}

TEST_F(PointerInputTest, HoverMovesThroughTheTreeWithoutLeavingTheParents) {
  EXPECT_EQ(Run({{'m', 50, 50}, {'f'}}), (Journal{"panel:enter"}));
  // The panel was entered before and still counts as hovered, so only the palette is new.
  EXPECT_EQ(Run({{'m', 150, 150}, {'f'}}), (Journal{"palette:enter"}));
  EXPECT_EQ(Run({{'m', 160, 150}, {'f'}}), Journal{});
  EXPECT_EQ(Run({{'m', 50, 50}, {'f'}}), (Journal{"palette:exit"}));
  EXPECT_EQ(Run({{'m', 600, 450}, {'f'}}), (Journal{"panel:exit"}));
  // The edges belong to the element.
  EXPECT_EQ(Run({{'m', 300, 200}, {'f'}}), (Journal{"palette:enter", "panel:enter"}));
  // The palette's right edge is at 100 + 200 = 300, so 300.01 is just outside it; the panel is
  // still under the pointer and gets no exit.
  EXPECT_EQ(Run({{'m', 300.01f, 200}, {'f'}}), (Journal{"palette:exit"}));
}

TEST_F(PointerInputTest, ReceiversThatAreOffOrHiddenGetNothing) {
  struct Case {
    const char* name;
    std::function<void(bool off)> set;
    Journal expected;
  };
  // With the palette out of the way, the panel receives everything.
  const Journal toPanel{"panel:enter", "panel:drag", "panel:click", "panel:end"};
  const Case cases[] = {
      // Each notification goes up to the nearest receiver that is on.
      {"receiver switched off", [&](bool off) { Recorder(*palette).SetEnabled(!off); }, toPanel},
      // Its graphic is gone too, so the pointer is over the panel.
      {"object hidden", [&](bool off) { palette->SetObjectActive(!off); }, toPanel},
      {"graphic switched off", [&](bool off) { palette->FindComponent<UiImage>()->SetEnabled(!off); },
       toPanel},
      {"parent hidden", [&](bool off) { panel->SetObjectActive(!off); }, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // true means off here, so set(true) applies the state under test and set(false) undoes it.
    k.set(true);
    EXPECT_EQ(Run({{'m', 150, 150}, {'p'}, {'m', 160, 150}, {'r'}, {'f'}}), k.expected);
    // An exit is due only where something was entered; with the panel hidden, nothing was.
    EXPECT_EQ(Run({{'m', 900, 450}, {'f'}}), k.expected.empty() ? Journal{} : Journal{"panel:exit"});
    k.set(false);
  }
  // With everything switched back on, the palette receives the tap again, so no case has left a
  // lasting change.
  EXPECT_EQ(Run({{'m', 150, 150}, {'p'}, {'r'}, {'f'}}),
            (Journal{"palette:enter", "panel:enter", "palette:click"}));
}

TEST_F(PointerInputTest, TheTopmostGraphicThatAcceptsThePointerIsHit) {
  // A sibling drawn after the palette, over its right half.
  SceneObject& cover =
      AddElement<UiImage, PointerRecorder>(*panel, "cover", {200.0f, 100.0f, 200.0f, 100.0f});
  // The cover spans x 200 to 400 and the palette x 100 to 300, so the test point at x 250 lies on
  // both.
  Recorder(cover).journal = &journal;
  UiImage& coverImage = *cover.FindComponent<UiImage>();
  struct Case {
    const char* name;
    std::function<void(bool on)> set;
    const char* hit;
  };
  const Case cases[] = {
      {"drawn last", [](bool) {}, "cover"},
      {"does not receive the pointer", [&](bool on) { coverImage.SetReceivesPointer(!on); }, "palette"},
      {"a filter turns the point away",
       [&](bool on) {
         // The point at x 250 is left of the cut at 260, so the cover turns it away and the
         // palette beneath is hit.
         if (on) {
           cover.AddComponent<LeftCutFilter>([](LeftCutFilter& f) { f.cutX = 260.0f; });
         } else {
           // The filter is removed again so that the next case starts with a bare cover.
           DestroyComponent(*cover.FindComponent<LeftCutFilter>());
         }
       },
       "palette"},
      {"a filter that is switched off filters nothing",
       [&](bool on) {
         if (on) {
           cover.AddComponent<LeftCutFilter>([](LeftCutFilter& f) {
             f.cutX = 260.0f;
             // The cut would refuse the point, so a hit on the cover shows that a disabled filter
             // is not asked.
             f.SetEnabled(false);
           });
         } else {
           DestroyComponent(*cover.FindComponent<LeftCutFilter>());
         }
       },
       "cover"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.set(true);
    const Journal j = Run({{'m', 250, 150}, {'p'}, {'r'}, {'f'}});
    // The first entry is the innermost object's enter and the last is the click, so these two name
    // the hit object; the panel's enter in between is not compared.
    EXPECT_EQ(j.front(), std::string(k.hit) + ":enter");
    EXPECT_EQ(j.back(), std::string(k.hit) + ":click");
    Run({{'m', 900, 450}, {'f'}});
    k.set(false);
  }
}

TEST_F(PointerInputTest, ATurnedElementIsHitWhereItIsDrawn) {
  // 200 x 50 at (600, 100), turned a quarter about its bottom-left corner: it covers x 550..600, y 100..300.
  SceneObject& turned = AddElement<UiImage, PointerRecorder>("turned", {600.0f, 100.0f, 200.0f, 50.0f});
  Recorder(turned).journal = &journal;
  turned.transform().localRotation = Rotation3D::Euler(0.0f, 0.0f, 90.0f);
  // (700, 120) is inside the rectangle as it was before turning, x 600 to 800 and y 100 to 150,
  // but outside the turned one.
  EXPECT_EQ(Run({{'m', 700, 120}, {'f'}}), Journal{});
  // (575, 250) is the opposite case: outside the unturned rectangle and inside the turned one.
  EXPECT_EQ(Run({{'m', 575, 250}, {'f'}}), (Journal{"turned:enter"}));
}

TEST_F(PointerInputTest, DragStepsStartOnceThePointerMovedTheThreshold) {
  pointer().SetDragThreshold(10.0f);
  // The move is 5 pixels from the press, so hovering is reported but no drag step.
  EXPECT_EQ(Run({{'m', 150, 150}, {'p'}, {'m', 155, 150}, {'f'}}), (Journal{"palette:enter", "panel:enter"}));
  // The distance counts from the press at (150, 150), which makes it 8 here, not from the previous
  // move.
  EXPECT_EQ(Run({{'m', 150, 158}, {'f'}}), Journal{}) << "still within 10 pixels of the press";
  // 161 is 11 pixels away and starts the drag; from then on a move of a single pixel is a step as
  // well.
  EXPECT_EQ(Run({{'m', 161, 150}, {'m', 162, 150}, {'f'}}), (Journal{"palette:drag", "palette:drag"}));
  // Having dragged does not prevent the click, since the release is still over the palette.
  EXPECT_EQ(Run({{'r'}, {'f'}}), (Journal{"palette:click", "palette:end"}));
  pointer().SetDragThreshold(-3.0f);
  // A negative threshold is stored as 0.
  EXPECT_EQ(pointer().dragThreshold(), 0.0f);
}

TEST_F(PointerInputTest, InputGivenDuringANotificationWaitsForTheNextFrame) {
  Recorder(*palette).onNotification = [&](const char* what) {
    // The move is given from inside the delivery of the click, the last notification of that
    // frame.
    if (std::string(what) == "click") pointer().MoveTo(900.0f, 450.0f);
  };
  EXPECT_EQ(Run({{'m', 150, 150}, {'p'}, {'r'}, {'f'}}),
            (Journal{"palette:enter", "panel:enter", "palette:click"}));
  // A frame without new input of its own carries out the waiting move, and both objects are left.
  EXPECT_EQ(Run({{'f'}}), (Journal{"palette:exit", "panel:exit"}));
}

TEST_F(PointerInputTest, DestroyedObjectsLeaveTheHoverAndTheDragSafely) {
  // The press stays down, so the palette is both hovered and the receiver of the drag when it is
  // destroyed.
  Run({{'m', 150, 150}, {'p'}, {'f'}});
  DestroyObject(*palette);
  engine.RunFrame();  // releases the palette's memory at the end of the frame
  // The panel does not take over the drag either, although the pointer is now over it.
  EXPECT_EQ(Run({{'m', 160, 150}, {'f'}}), Journal{}) << "no step for the destroyed drag receiver";
  EXPECT_EQ(Run({{'r'}, {'f'}}), Journal{}) << "no click and no end for it either";
  // Just the exit is told: the panel was entered before the palette was destroyed and was not
  // entered again in between.
  EXPECT_EQ(Run({{'m', 900, 450}, {'f'}}), (Journal{"panel:exit"})) << "the panel stayed hovered";
}

TEST_F(PointerInputTest, AWarmFrameOfPointerInputAllocatesNothing) {
  // Journal strings could allocate, so the recorders keep events alone.
  for (SceneObject* o : {panel, palette}) Recorder(*o).journal = nullptr;
  // Room for three loops: one loop brings the palette 9 events and the panel 2, so 27 and 6 stay
  // below 64 and the vectors never grow while counting.
  Recorder(*palette).events.reserve(64);
  Recorder(*panel).events.reserve(64);
  const Step loop[] = {{'m', 150, 150}, {'p'}, {'m', 160, 150}, {'m', 50, 50},
                       {'m', 170, 150}, {'r'}, {'m', 900, 450}};
  auto runLoop = [&] {
    for (const Step& s : loop) {
      Apply(s);
      // A frame after each step delivers it by itself, so the loop passes through hover, drag,
      // click and end in separate frames.
      engine.RunFrame();
    }
  };
  // Two loops let the buffers reach their size before counting begins.
  runLoop();
  runLoop();
  const std::size_t seen = Recorder(*palette).events.size();
  {
    testing::AllocationCounter counter;
    runLoop();
    EXPECT_EQ(counter.count(), 0u);
  }
  // Guards against an empty success: the counted loop must really have delivered notifications.
  EXPECT_GT(Recorder(*palette).events.size(), seen);
}

}  // namespace
}  // namespace quillora
