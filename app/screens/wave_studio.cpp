/*
 * Sets up a studio around one text effect component and wires its controls straight to that
 * component's fields. BuildStudio supplies the text and the panel; the effect joins the text's
 * object before the controls are made, because the sliders take their starting values from its
 * fields. Each control then writes through a Ref that is tested at the moment of use. The wave's
 * phase works differently: a second component sets it from the engine's clock while a toggle
 * allows it.
 */
#include "screens/wave_studio.h"

#include "platform/engine_context.h"
#include "platform/scene_object.h"
#include "screens/studio_kit.h"
#include "text_effects/inclination_text.h"

namespace quillora::screens {
namespace {

// Moves the wave while it is switched on: its phase follows the clock.
class WaveMotion final : public ScriptComponent {
 public:
  Ref<InclinationText> effect;
  bool moving = false;
  // Radians of phase per second.
  float speed = 3.0f;

 protected:
  void OnFrame() override {
    // Switched off, the phase keeps its last value and the wave freezes where it stands. Switched
    // on again, it takes the clock's phase, not the one it stopped at: 10 s after the start, at 3
    // radians per second, Progress becomes 30.
    if (InclinationText* e = effect.get(); e != nullptr && moving)
      e->Progress = engine().TimeSinceStart() * speed;
  }
};

constexpr float kTextSize = 88.0f;

}  // namespace

void BuildWaveStudio(Screen& screen, const AppAssets& assets) {
  StudioSpec spec;
  spec.title = "Magnify, wave and arc";
  spec.sampleText = "Quillora";
  spec.textSize = kTextSize;
  // Two lines' room, so that a longer text wraps and the line shift shows.
  spec.textBox = {220.0f, 210.0f, 560.0f, 300.0f};
  Studio studio = BuildStudio(screen, assets, spec);
  studio.text->SetWordWrap(true);

  // No control below changes magnificationRadius or SinDistance, so the values given here stay.
  // The others are starting points for the sliders and lie on their steps: an arc of 40 is eight
  // steps of 20 above -120.
  auto& effect = studio.text->sceneObject().AddComponent<InclinationText>([](InclinationText& t) {
    t.magnificationAmount = 1.3f;
    t.magnificationRadius = 420.0f;
    t.curveIntensity = 40.0f;
    t.maxRotationAngle = 12.0f;
    t.Magnitute = 12.0f;
    t.SinDistance = 0.015f;
    t.FScale = 10.0f;
    t.LScale = 10.0f;
    t.secondlinedistance = 40.0f;
  });
  Ref<InclinationText> wave(&effect);
  auto& motion =
      studio.script->sceneObject().AddComponent<WaveMotion>([&](WaveMotion& m) { m.effect = &effect; });
  Ref<WaveMotion> motionRef(&motion);

  // Turns a function that writes one field into a slider callback. Both captures are copies,
  // because the sliders call back after this function has returned and its locals are gone.
  auto set = [wave](auto apply) {
    return [wave, apply](float v) {
      if (InclinationText* e = wave.get()) apply(*e, v);
    };
  };
  SceneObject& panel = *studio.effectPanel;
  constexpr float kRow = 80.0f;
  constexpr float kStep = 100.0f;
  constexpr float kHalf = 490.0f;
  constexpr float kRight = 510.0f;
  AddSliderRow(panel, "Magnify", "Magnify", {0.0f, 0.0f, kHalf, kRow}, 1.0f, 2.0f, 0.1f,
               effect.magnificationAmount,
               set([](InclinationText& e, float v) { e.magnificationAmount = v; }), 1);
  AddSliderRow(panel, "Arc", "Arc", {kRight, 0.0f, kHalf, kRow}, -120.0f, 120.0f, 20.0f,
               effect.curveIntensity, set([](InclinationText& e, float v) { e.curveIntensity = v; }));
  AddSliderRow(panel, "Wave", "Wave", {0.0f, kStep, kHalf, kRow}, 0.0f, 40.0f, 4.0f, effect.Magnitute,
               set([](InclinationText& e, float v) { e.Magnitute = v; }));
  AddSliderRow(panel, "Tilt", "Tilt", {kRight, kStep, kHalf, kRow}, 0.0f, 40.0f, 4.0f,
               effect.maxRotationAngle, set([](InclinationText& e, float v) { e.maxRotationAngle = v; }));
  // The first and last three letters grow, the outer ones most.
  AddSliderRow(panel, "End letters", "End letters", {0.0f, 2 * kStep, kHalf, kRow}, 1.0f, 31.0f, 3.0f,
               effect.FScale, set([](InclinationText& e, float v) {
                 e.FScale = v;
                 e.LScale = v;
                 // The inner letters take 60% and 30% of the growth above 1, so the sizes fall off
                 // towards the middle: 10 gives 10, 6.4 and 3.7, while 1 gives 1 for all three.
                 e.FTwoScale = 1.0f + (v - 1.0f) * 0.6f;
                 e.LTwoScale = e.FTwoScale;
                 e.FThreeScale = 1.0f + (v - 1.0f) * 0.3f;
                 e.LThreeScale = e.FThreeScale;
               }));
  AddSliderRow(panel, "Line shift", "Line shift", {kRight, 2 * kStep, kHalf, kRow}, -120.0f, 120.0f, 20.0f,
               effect.secondlinedistance, set([](InclinationText& e, float v) { e.secondlinedistance = v; }));
  AddToggle(panel, "Moving wave", "Moving wave", {0.0f, 3 * kStep, kHalf, kRow}, false, [motionRef](bool on) {
    if (WaveMotion* m = motionRef.get()) m->moving = on;
  });
  AddToggle(panel, "Ends per line", "Ends per line", {kRight, 3 * kStep, kHalf, kRow}, false,
            [wave](bool on) {
              if (InclinationText* e = wave.get()) e->scaleFirstLastPerLine = on;
            });
  AddToggle(panel, "Arc downward", "Arc down", {0.0f, 4 * kStep, kHalf, kRow}, false, [wave](bool on) {
    if (InclinationText* e = wave.get())
      e->curveDirection =
          on ? InclinationText::CurveDirection::Downward : InclinationText::CurveDirection::Upward;
  });
  AddToggle(panel, "Wave per vertex", "Smooth wave", {kRight, 4 * kStep, kHalf, kRow}, false,
            [wave](bool on) {
              if (InclinationText* e = wave.get()) e->Follow = on;
            });
}

}  // namespace quillora::screens
