/*
 * Builds a studio that warps its label around a circle. The warp is a component on the label's own
 * object, and the controls in the effect panel reach it through a Ref: two sliders set radius and
 * turn, and two buttons choose which way the letters face.
 */
#include "screens/circle_studio.h"

#include <memory>

#include "platform/scene_object.h"
#include "screens/studio_kit.h"
#include "text_effects/circular_text_warp.h"

namespace quillora::screens {
namespace {

constexpr float kTextSize = 72.0f;
// One line high, so that the letters stand on the circle: the baseline sits at the label's centre.
constexpr float kLineBox = kTextSize * 1.86f;
constexpr float kRadius = 200.0f;

}  // namespace

void BuildCircleStudio(Screen& screen, const AppAssets& assets) {
  StudioSpec spec;
  spec.title = "Text around a circle";
  spec.textSize = kTextSize;
  // Centres the one-line box vertically: at 72 * 1.86 = 133.92 high, its top lies 66.96 above the
  // middle. The sides keep 60 free each.
  spec.textBox = {60.0f, kDesignBox.h / 2.0f - kLineBox / 2.0f, kDesignBox.w - 120.0f, kLineBox};
  Studio studio = BuildStudio(screen, assets, spec);

  auto& warp =
      studio.text->sceneObject().AddComponent<Dralune::CircularTextWarp>([](Dralune::CircularTextWarp& c) {
        // These values must match what the controls show at first: the radius slider starts at
        // kRadius, the turn slider at 0, and the outside button is marked as chosen.
        c.LoadStoredValues({.facingInside = false, .rotationOffset = 0.0f, .radius = kRadius});
      });
  Ref<Dralune::CircularTextWarp> circle(&warp);

  SceneObject& panel = *studio.effectPanel;
  AddSliderRow(panel, "Radius", "Radius", {0.0f, 0.0f, 1000.0f, 90.0f}, 80.0f, 340.0f, 20.0f, kRadius,
               [circle](float v) {
                 if (auto* c = circle.get()) c->Radius(v);
               });
  AddSliderRow(panel, "Turn", "Turn (degrees)", {0.0f, 120.0f, 1000.0f, 90.0f}, -180.0f, 180.0f, 15.0f, 0.0f,
               [circle](float v) {
                 if (auto* c = circle.get()) c->RotationOffset(v);
               });
  // `choose` is built before the two buttons it recolours, so it holds a shared pair that is
  // filled in once both exist.
  auto facing = std::make_shared<std::pair<Ref<SceneObject>, Ref<SceneObject>>>();
  auto choose = [circle, facing](bool inside) {
    if (auto* c = circle.get()) c->FacingInside(inside);
    if (SceneObject* out = facing->first.get()) SetButtonChosen(*out, !inside);
    if (SceneObject* in = facing->second.get()) SetButtonChosen(*in, inside);
  };
  SceneObject& outside = AddButton(panel, "Facing outside", "Letters outside", {0.0f, 240.0f, 490.0f, 100.0f},
                                   [choose] { choose(false); });
  SceneObject& inside = AddButton(panel, "Facing inside", "Letters inside", {510.0f, 240.0f, 490.0f, 100.0f},
                                  [choose] { choose(true); });
  facing->first = &outside;
  facing->second = &inside;
  SetButtonChosen(outside, true);
}

}  // namespace quillora::screens
