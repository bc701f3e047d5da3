/*
 * Builds a studio that bends a picture with five deformers, all components on the object that
 * holds one DeformableImage. Each deformer gets its stored values and its starting state first;
 * the panel's switches and sliders are then set from them and write back through Refs. The picture
 * object itself is made by a callback during BuildStudio, so that it lies under the text. A
 * picture that arrives through the studio's script takes the place of the sample sprite.
 */
#include "screens/picture_studio.h"

#include <memory>
#include <string>

#include "image_deformation/deformable_image.h"
#include "image_deformation/lens_deformer_ui.h"
#include "image_deformation/noise_deformer_ui.h"
#include "image_deformation/ripple_deformer_ui.h"
#include "image_deformation/twirl_deformer_ui.h"
#include "image_deformation/wave_deformer_ui.h"
#include "platform/image_texture.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/sprite.h"
#include "screens/assets.h"
#include "screens/studio_kit.h"

namespace quillora::screens {
namespace {

// The panel's layout: rows 80 high on a pitch of 100, and two columns 490 wide at 0 and 510, which
// leaves a gap of 20 and fills 1000.
constexpr float kRow = 80.0f;
constexpr float kStep = 100.0f;
constexpr float kHalf = 490.0f;
constexpr float kRight = 510.0f;

// Keeps the sprite of a picture chosen in the gallery for as long as the screen shows it.
struct ChosenPicture {
  std::shared_ptr<Sprite> sprite;
};

// Takes any component with enabled() and SetEnabled(). The toggle's first state is read from the
// deformer, so the deformer must be switched on or off before this call.
template <class Deformer>
void AddSwitch(SceneObject& panel, const char* name, float x, float y, Deformer& deformer) {
  Ref<Deformer> ref(&deformer);
  AddToggle(panel, name, name, {x, y, 320.0f, kRow}, deformer.enabled(), [ref](bool on) {
    if (Deformer* d = ref.get()) d->SetEnabled(on);
  });
}

}  // namespace

void BuildPictureStudio(Screen& screen, const AppAssets& assets) {
  StudioSpec spec;
  spec.title = "Bend a picture";
  spec.sampleText = "Quillora";
  spec.textSize = 80.0f;
  spec.textBox = {60.0f, 20.0f, 880.0f, 100.0f};
  // Under the text: the picture, over a fine grid so that the bends are smooth.
  SceneObject* bentObject = nullptr;
  // BuildStudio has to run this before it returns: `bentObject` is dereferenced straight
  // afterwards, and the lambda holds a reference to that local.
  spec.underText = [&bentObject](SceneObject& design) {
    bentObject = &Place(design, "Bent picture", {180.0f, 140.0f, 640.0f, 480.0f});
  };
  Studio studio = BuildStudio(screen, assets, spec);
  SceneObject& bent = *bentObject;
  auto& image = bent.AddComponent<DeformableImage>([&](DeformableImage& d) {
    // Over the full 640 x 480 box, 32 by 24 divisions give square cells of 20. The image gets a
    // Ref made from a raw pointer, while the sample sprite stays owned by `assets`.
    d.LoadStoredValues({.m_xDivisions = 32,
                        .m_yDivisions = 24,
                        .m_Sprite = Ref<Sprite>(assets.sampleSprite.get()),
                        .m_Frame = std::nullopt,
                        .m_PreserveAspect = true,
                        .m_FillCenter = true});
  });
  // The picture is bent from the panel, so it takes no pointer input itself.
  image.SetReceivesPointer(false);
  auto& lens = bent.AddComponent<LensDeformerUI>([](LensDeformerUI& d) {
    d.LoadStoredValues(
        {.m_lensIntensity = 1.0f, .m_lensAmplitude = 1.0f, .m_lensRadius = 220.0f, .m_lensPosition = {}});
  });
  // Lens, noise and wave start off; twirl and ripple are left as they are added.
  lens.SetEnabled(false);
  auto& twirl = bent.AddComponent<TwirlDeformerUI>([](TwirlDeformerUI& d) {
    d.LoadStoredValues(
        {.m_twirlRadius = 300.0f, .m_twirlAngle = 10.0f, .m_twirlIntensity = 1.0f, .m_twirlPosition = {}});
  });
  auto& ripple = bent.AddComponent<RippleDeformerUI>([](RippleDeformerUI& d) {
    d.LoadStoredValues({.m_animationTime = 0.0f,
                        .m_rippleSpeed = 2.0f,
                        .m_rippleAmplitude = 6.0f,
                        .m_rippleFrequency = 0.08f,
                        .m_rippleRadius = 380.0f,
                        .m_rippleIntensity = 1.0f,
                        .m_ripplePivot = {},
                        .m_isAnimable = false});
  });
  auto& noise = bent.AddComponent<NoiseDeformerUI>([](NoiseDeformerUI& d) {
    d.LoadStoredValues({.m_animationTime = 0.0f,
                        .m_noiseSpeed = 1.0f,
                        .m_noiseFrequency = 0.01f,
                        .m_noiseAmplitude = 12.0f,
                        .m_noiseIntensity = 1.0f,
                        .m_horizontal = true,
                        .m_vertical = true,
                        .m_isAnimable = false});
  });
  noise.SetEnabled(false);
  auto& wave = bent.AddComponent<WaveDeformerUI>([](WaveDeformerUI& d) {
    d.LoadStoredValues({.m_animationTime = 0.0f,
                        .m_waveSpeed = 2.0f,
                        .m_waveFrequency = 0.02f,
                        .m_amplitude = 12.0f,
                        .m_intensity = 1.0f,
                        .m_horizontal = false,
                        .m_vertical = true,
                        .m_isAnimable = false});
  });
  wave.SetEnabled(false);

  SceneObject& panel = *studio.effectPanel;
  // Three switches to a row, each 320 wide on a pitch of 340. The third place in the second row is
  // kept for "Motion".
  AddSwitch(panel, "Lens", 0.0f, 0.0f, lens);
  AddSwitch(panel, "Twirl", 340.0f, 0.0f, twirl);
  AddSwitch(panel, "Ripple", 680.0f, 0.0f, ripple);
  AddSwitch(panel, "Noise", 0.0f, kStep, noise);
  AddSwitch(panel, "Wave", 340.0f, kStep, wave);

  Ref<TwirlDeformerUI> twirlRef(&twirl);
  Ref<RippleDeformerUI> rippleRef(&ripple);
  Ref<NoiseDeformerUI> noiseRef(&noise);
  Ref<WaveDeformerUI> waveRef(&wave);
  Ref<DeformableImage> imageRef(&image);
  // Each slider below starts from the value read back from its component, so changing a stored
  // value above moves the slider with it.
  AddSliderRow(panel, "Twirl turn", "Twirl turn", {0.0f, 2 * kStep, kHalf, kRow}, -60.0f, 60.0f, 5.0f,
               twirl.TwirlAngle(), [twirlRef](float v) {
                 if (auto* d = twirlRef.get()) d->TwirlAngle(v);
               });
  AddSliderRow(panel, "Ripple height", "Ripples", {kRight, 2 * kStep, kHalf, kRow}, 0.0f, 30.0f, 3.0f,
               ripple.RippleAmplitude(), [rippleRef](float v) {
                 if (auto* d = rippleRef.get()) d->RippleAmplitude(v);
               });
  // The slider sets only the amount. Noise starts switched off, and moving this does not switch it
  // on; that is left to its toggle.
  AddSliderRow(panel, "Noise amount", "Noise", {0.0f, 3 * kStep, kHalf, kRow}, 0.0f, 40.0f, 4.0f,
               noise.NoiseAmplitude(), [noiseRef](float v) {
                 if (auto* d = noiseRef.get()) d->NoiseAmplitude(v);
               });
  AddSliderRow(panel, "Wave height", "Wave", {kRight, 3 * kStep, kHalf, kRow}, 0.0f, 40.0f, 4.0f,
               wave.WaveAmplitude(), [waveRef](float v) {
                 if (auto* d = waveRef.get()) d->WaveAmplitude(v);
               });
  AddSliderRow(panel, "Grid", "Grid detail", {0.0f, 4 * kStep, 1000.0f, kRow}, 4.0f, 64.0f, 4.0f,
               static_cast<float>(image.xDivisions()), [imageRef](float v) {
                 if (auto* d = imageRef.get()) {
                   d->xDivisions(static_cast<std::int32_t>(v));
                   // Keeps the 4 to 3 shape of the picture's box, so cells stay square: 32 columns
                   // get 24 rows, and the lowest setting of 4 gets 3. The cast drops fractions, so
                   // 10 columns would get 7 rows; multiples of 4 come out whole.
                   d->yDivisions(static_cast<std::int32_t>(v * 0.75f));
                 }
               });
  // Starts off to match m_isAnimable = false in the three deformers. The flag is set on all three
  // whether or not they are switched on, so one enabled later already follows this toggle.
  AddToggle(panel, "Animate", "Motion", {680.0f, kStep, 320.0f, kRow}, false,
            [rippleRef, noiseRef, waveRef](bool on) {
              if (auto* d = rippleRef.get()) d->isAnimable(on);
              if (auto* d = noiseRef.get()) d->isAnimable(on);
              if (auto* d = waveRef.get()) d->isAnimable(on);
            });

  // A picture chosen in the gallery is bent in place of the shipped one.
  auto chosen = std::make_shared<ChosenPicture>();
  // The handler shares ownership of `chosen`, so the sprite lasts as long as the handler does or
  // until another picture replaces it.
  studio.script->pictureArrived = [imageRef, chosen](std::shared_ptr<ImageTexture> texture) {
    DeformableImage* d = imageRef.get();
    // The picture may arrive when the image is already gone, or the texture may be null; nothing
    // changes then.
    if (d == nullptr || texture == nullptr) return;
    auto sprite = Sprite::FromTexture(std::move(texture));
    // On failure the picture on show stays, because neither `chosen` nor the image has been
    // touched yet.
    if (!sprite) {
      LogError(sprite.error().message);
      return;
    }
    // `sprite` is a local, so the shared pointer has to be stored before the image is given a Ref
    // to it; the stored copy keeps the picture alive once this returns.
    chosen->sprite = sprite.value();
    d->sprite(Ref<Sprite>(chosen->sprite.get()));
  };
}

}  // namespace quillora::screens
