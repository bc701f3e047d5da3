#include "screens/text_layers.h"

#include <string_view>
#include <utility>

#include "engine/ui/controls/toggle.h"
#include "platform/font_material.h"
#include "platform/material.h"
#include "platform/rich_text_label.h"
#include "platform/scene_object.h"
#include "screens/kit.h"
#include "screens/studio_kit.h"

namespace quillora::screens {
namespace {

namespace fm = font_material;

// The sliders count in hundredths of the letters' height (the material's lengths are in ems), so that the
// numbers a user sees stay whole and mean the same at any text size.
constexpr float kHundredths = 0.01f;

constexpr float kShadowDistance = 6.0f;
constexpr float kShadowSoftness = 6.0f;
constexpr float kGlowSize = 25.0f;
constexpr float kGlowStrength = 100.0f;
// Seen on the white card, unlike the material's own white.
constexpr RgbaColour kGlowColour{theme::kAccent.r, theme::kAccent.g, theme::kAccent.b, 0.8f};

// The shadow falls down and to the right, as from a light above the user's left shoulder.
Vector4D ShadowOffset(float distance) {
  return {distance * kHundredths, -distance * kHundredths, 0.0f, 0.0f};
}

std::string_view KeywordOf(TextLayers::Layer layer) {
  return layer == TextLayers::Layer::Shadow ? fm::kShadowKeyword : fm::kGlowKeyword;
}
std::string_view ColourOf(TextLayers::Layer layer) {
  return layer == TextLayers::Layer::Shadow ? fm::kShadowColour : fm::kGlowColour;
}

}  // namespace

TextLayers::TextLayers(RichTextLabel& text)
    : material_(std::make_shared<Material>("Design text")), text_(&text) {
  // The layers' settings are there from the start; only their keywords make them draw.
  material_->SetVector(fm::kShadowOffset, ShadowOffset(kShadowDistance));
  material_->SetFloat(fm::kShadowSoftness, kShadowSoftness * kHundredths);
  material_->SetColour(fm::kShadowColour, fm::kDefaultShadowColour);
  material_->SetFloat(fm::kGlowSize, kGlowSize * kHundredths);
  material_->SetFloat(fm::kGlowStrength, kGlowStrength * kHundredths);
  material_->SetColour(fm::kGlowColour, kGlowColour);
  text.SetFontMaterial(material_);
}

void TextLayers::SetOn(Layer layer, bool on) {
  material_->SetKeyword(KeywordOf(layer), on);
  if (Toggle* toggle = SwitchOf(layer).get()) toggle->SetIsOn(on);
}

RgbaColour TextLayers::colour(Layer layer) const {
  return material_->GetColour(ColourOf(layer));
}

void TextLayers::SetColour(Layer layer, RgbaColour picked) {
  picked.a = colour(layer).a;
  material_->SetColour(ColourOf(layer), picked);
  SetOn(layer, true);
}

void TextLayers::BuildControls(SceneObject& panel) {
  constexpr float kRow = 80.0f;
  constexpr float kStep = 100.0f;
  constexpr float kHalf = 490.0f;
  constexpr float kRight = 510.0f;
  // Moving one of a layer's sliders shows that layer, so the user sees what the slider does.
  auto setting = [this](Layer layer, auto apply) {
    return [this, layer, apply](float value) {
      apply(*material_, value);
      SetOn(layer, true);
    };
  };

  // The glow, which names the tab, on the left; the shadow on the right.
  SceneObject& shadow = AddToggle(panel, "Shadow", "Shadow", {kRight, 0.0f, kHalf, kRow}, false,
                                  [this](bool on) { SetOn(Layer::Shadow, on); });
  shadowSwitch_ = shadow.FindComponent<Toggle>();
  AddSliderRow(
      panel, "Shadow distance", "Distance", {kRight, kStep, kHalf, kRow}, 0.0f, 20.0f, 1.0f, kShadowDistance,
      setting(Layer::Shadow, [](Material& m, float v) { m.SetVector(fm::kShadowOffset, ShadowOffset(v)); }));
  AddSliderRow(panel, "Shadow softness", "Softness", {kRight, 2 * kStep, kHalf, kRow}, 0.0f, 30.0f, 2.0f,
               kShadowSoftness, setting(Layer::Shadow, [](Material& m, float v) {
                 m.SetFloat(fm::kShadowSoftness, v * kHundredths);
               }));

  SceneObject& glow = AddToggle(panel, "Glow", "Glow", {0.0f, 0.0f, kHalf, kRow}, false,
                                [this](bool on) { SetOn(Layer::Glow, on); });
  glowSwitch_ = glow.FindComponent<Toggle>();
  AddSliderRow(
      panel, "Glow size", "Size", {0.0f, kStep, kHalf, kRow}, 5.0f, 50.0f, 5.0f, kGlowSize,
      setting(Layer::Glow, [](Material& m, float v) { m.SetFloat(fm::kGlowSize, v * kHundredths); }));
  AddSliderRow(
      panel, "Glow strength", "Strength", {0.0f, 2 * kStep, kHalf, kRow}, 10.0f, 200.0f, 10.0f, kGlowStrength,
      setting(Layer::Glow, [](Material& m, float v) { m.SetFloat(fm::kGlowStrength, v * kHundredths); }));

  // Softens the outline the Style panel draws; with no outline there it draws nothing.
  AddSliderRow(panel, "Outline softness", "Soft outline", {0.0f, 3 * kStep, 1000.0f, kRow}, 0.0f, 30.0f, 2.0f,
               0.0f, [this](float v) {
                 outlineSoftness_ = v * kHundredths;
                 material_->SetFloat(fm::kOutlineSoftness, outlineSoftness_);
                 OnFrame();
               });
  Caption(panel, "Hint", "Pick their colours under Colour: Glow, Shadow.", {0.0f, 4 * kStep, 1000.0f, kRow},
          {.size = 32.0f, .colour = theme::kMuted});
}

void TextLayers::OnFrame() {
  const RichTextLabel* text = text_.get();
  material_->SetKeyword(fm::kOutlineKeyword,
                        outlineSoftness_ > 0.0f && text != nullptr && text->outlineWidth() > 0.0f);
}

}  // namespace quillora::screens
