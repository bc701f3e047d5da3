/*
 * Builds a studio whose text can be bent by one of the arches in a fixed table. Each row becomes
 * its own TattooEffectUp on one shared object, aimed at the studio's label, and a button in the
 * effect panel. A tap walks the shared list of effect and button pairs, enabling the tapped row's
 * effect and disabling the rest.
 */
#include "screens/arch_studio.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/scene_object.h"
#include "screens/studio_kit.h"
#include "text_effects/tattoo_effect_up.h"

namespace quillora::screens {
namespace {

constexpr float kTextSize = 96.0f;

struct Arch {
  const char* name;
  const char* shown;
  float curve;
  float curve2;
  float endScale;
  bool invert;
  bool invert2;
};

// The arches the screen stores: the effect's settings belong to the screen, the buttons only switch one
// arch on.
constexpr Arch kArches[] = {
    {"Gentle arch", "Gentle", 3.0f, 2.0f, 1.2f, false, false},
    {"Tall arch", "Tall", 6.0f, 3.0f, 1.5f, false, false},
    {"Bridge", "Bridge", 4.0f, 3.0f, 1.3f, true, true},
};

}  // namespace

void BuildArchStudio(Screen& screen, const AppAssets& assets) {
  StudioSpec spec;
  spec.title = "Arched text";
  spec.textSize = kTextSize;
  spec.textBox = {60.0f, 250.0f, 880.0f, 200.0f};
  Studio studio = BuildStudio(screen, assets, spec);

  // The effects sit on a sibling of the label, not on the label itself, so each one has to be
  // pointed at it through textComponent.
  SceneObject& arches = studio.text->sceneObject().parent()->CreateChild("Arches");
  // Each handler is made before the rows after it exist. Sharing one vector lets the first button
  // reach the effects and buttons added later.
  auto shown = std::make_shared<std::vector<std::pair<Ref<TattooEffectUp>, Ref<SceneObject>>>>();
  SceneObject& panel = *studio.effectPanel;
  for (std::size_t i = 0; i < std::size(kArches); ++i) {
    const Arch& arch = kArches[i];
    auto& effect = arches.AddComponent<TattooEffectUp>([&](TattooEffectUp& t) {
      t.textComponent = studio.text;
      t.Curve = arch.curve;
      t.Curve2 = arch.curve2;
      t.FScale = arch.endScale;
      t.LScale = arch.endScale;
      t.Invert = arch.invert;
      t.Invert2 = arch.invert2;
    });
    // Row 0 starts switched on; its button is marked as chosen below by the same test, so the two
    // agree when the screen opens.
    effect.SetEnabled(i == 0);
    // Buttons are 320 wide on a pitch of 340: they start at 0, 340 and 680, and the last ends at
    // 1000.
    SceneObject& button = AddButton(panel, arch.name, arch.shown,
                                    {static_cast<float>(i) * 340.0f, 0.0f, 320.0f, 100.0f}, [shown, i] {
                                      for (std::size_t k = 0; k < shown->size(); ++k) {
                                        if (TattooEffectUp* e = (*shown)[k].first.get())
                                          e->SetEnabled(k == i);
                                        if (SceneObject* b = (*shown)[k].second.get())
                                          SetButtonChosen(*b, k == i);
                                      }
                                    });
    SetButtonChosen(button, i == 0);
    shown->emplace_back(&effect, &button);
  }
  Caption(panel, "Hint", "Pick the shape of the arch; style the letters under Style.",
          {0.0f, 140.0f, 1000.0f, 80.0f}, {.size = 32.0f, .colour = theme::kMuted});
}

}  // namespace quillora::screens
