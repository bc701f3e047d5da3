#pragma once

// The layers a studio draws around its design text through the text's font material: a drop shadow and an
// outer glow, each switched on and off, and a softer edge for the label's own outline. Every setting starts
// so that nothing extra is drawn until the user switches a layer on.

#include <memory>

#include "platform/engine_object.h"
#include "shared/colour.h"

namespace quillora {
class Material;
class RichTextLabel;
class SceneObject;
class Toggle;
}  // namespace quillora

namespace quillora::screens {

class TextLayers {
 public:
  enum class Layer { Shadow, Glow };

  // Gives `text` a font material of its own, the one the controls set.
  explicit TextLayers(RichTextLabel& text);

  const std::shared_ptr<Material>& material() const { return material_; }

  // Switches the layer's keyword and shows it on the layer's switch.
  void SetOn(Layer layer, bool on);
  // A colour from the palette: it replaces the layer's colour but not its see-through amount (a shadow
  // stays a shadow), and switches the layer on, so that the pick shows.
  void SetColour(Layer layer, RgbaColour picked);
  RgbaColour colour(Layer layer) const;

  // Builds the switches and sliders into `panel` (1000 x 480).
  void BuildControls(SceneObject& panel);
  // Once a frame: the outline's softness is drawn only while the text has an outline of its own (the
  // Style panel's), so that a softness alone changes nothing.
  void OnFrame();

 private:
  Ref<Toggle>& SwitchOf(Layer layer) { return layer == Layer::Shadow ? shadowSwitch_ : glowSwitch_; }

  std::shared_ptr<Material> material_;
  Ref<RichTextLabel> text_;
  float outlineSoftness_ = 0.0f;
  Ref<Toggle> shadowSwitch_;
  Ref<Toggle> glowSwitch_;
};

}  // namespace quillora::screens
