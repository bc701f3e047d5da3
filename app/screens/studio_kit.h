#pragma once

// The parts every studio shares, and the scripts that link their components: the design area with its
// text and gallery picture, the text field, the style panel, the palette, font import, the
// save/share/back bar, and the ads that wait for consent.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine_object.h"
#include "platform/reflection.h"
#include "platform/rich_text_label.h"
#include "platform/script_component.h"
#include "screens/kit.h"

class AdController;
class ColorPicker;
class ColorPickerEvents;
class ConsentController;
class FontFileImporter;
class OpenGallery;
class RemoveNewlines;
class SaveToGallery;
class share;
class AppOpenAdController;
namespace Tarvelin {
class Go_Back;
class NativeOverlayAdController;
}  // namespace Tarvelin

namespace quillora {
class Font;
class ImageTexture;
class PlainTextLabel;
class Renderer;
class ScrollList;
class TextField;
class TextureView;
}  // namespace quillora

namespace quillora::screens {

struct AppAssets;

// Asks for ads only once the consent pass has started the ads SDK (ReadytoShowAds): the top banner, an
// interstitial for later, the app-open ad and, where the screen has one, the native overlay. The
// components never look at consent themselves.
class AdsScript final : public ScriptComponent {
 public:
  Ref<ConsentController> consent;
  Ref<AdController> banner;
  Ref<AppOpenAdController> appOpen;
  Ref<Tarvelin::NativeOverlayAdController> overlay;

  bool requested() const { return requested_; }
  // Shows the interstitial loaded earlier, when consent allowed one.
  void ShowInterstitialIfReady();

 protected:
  void OnFrame() override;

 private:
  bool requested_ = false;
};

// Adds the consent pass and the ad components of a screen under `canvas`, with their script.
AdsScript& AddAds(SceneObject& canvas, bool withOverlay, SceneObject* privacyControl);

// What the palette target buttons colour.
enum class ColourTarget { Text, TopCorners, BottomCorners, Outline, Background };

// The script of a studio: it links the components of the shared parts. Published field "PickedColour"
// receives the palette's colour from ColorPickerEvents, and the script applies it to the chosen target.
class StudioScript final : public ScriptComponent, public ReflectedComponent {
 public:
  StudioScript();
  ~StudioScript() override;

  RgbaColour PickedColour{0.0f, 0.0f, 0.0f, 0.0f};
  const FieldTable& publicFields() const override;

  // Parts, assigned when the screen is built.
  Ref<SceneObject> designArea;
  Ref<RichTextLabel> designText;
  Ref<UiImage> designCard;
  Ref<PlainTextLabel> typedText;
  Ref<RemoveNewlines> newlines;
  Ref<TextField> field;
  Ref<TextureView> picture;
  Ref<OpenGallery> gallery;
  Ref<FontFileImporter> fontImporter;
  Ref<ColorPicker> picker;
  Ref<ColorPickerEvents> pickerEvents;
  Ref<SaveToGallery> saver;
  Ref<share> sharer;
  Ref<Tarvelin::Go_Back> back;
  Ref<AdsScript> ads;
  Ref<RichTextLabel> status;
  Ref<ScrollList> fontList;
  std::vector<Ref<SceneObject>> targetButtons;
  std::vector<Ref<SceneObject>> panels;
  std::vector<Ref<SceneObject>> tabs;

  // --- Operations the controls call ---
  // The text field's text: its line breaks are removed and the rest goes to the design.
  void TextTyped(std::string_view text);
  void ShowPanel(std::size_t index);
  // The font list's selection: its font on the design's text.
  void ChooseListedFont();
  void ImportFont(bool openType);
  void AddPicture();
  void ChooseTarget(ColourTarget target);
  // The palette's Event: ColorPickerEvents writes PickedColour, then the script applies it.
  void ApplyPickedColour();
  // The design area as a picture; null, after a line in the log, when it cannot be captured.
  std::shared_ptr<ImageTexture> CaptureDesign();
  void Save();
  void Share();
  void Back();

  // When set, a picture from the gallery goes here instead of onto the design's picture view (the picture
  // studio bends it).
  std::function<void(std::shared_ptr<ImageTexture>)> pictureArrived;

  // The font the design text is drawn with now, and the imported one, if any.
  const std::shared_ptr<Font>& importedFont() const { return importedFont_; }
  ColourTarget target() const { return target_; }

 protected:
  void OnFrame() override;

 private:
  // FontFileImporter's event: a newly picked path becomes the design's font, a broken file leaves it.
  void OnFontPicked();
  void FitPicture();
  // Captures the design into `keep` and points `slot` at it; false when there is no picture.
  bool CaptureInto(Ref<ImageTexture>& slot, std::shared_ptr<ImageTexture>& keep);
  void SetStatus(std::string_view text);

  ColourTarget target_ = ColourTarget::Text;
  std::unique_ptr<Renderer> renderer_;
  // The captured pictures handed to the save and share components; kept until the next capture.
  std::shared_ptr<ImageTexture> saved_;
  std::shared_ptr<ImageTexture> shared_;
  std::shared_ptr<Font> importedFont_;
  std::string loadedPath_;
  bool pictureShown_ = false;
};

// The parts a studio's own source adds its effect to.
struct Studio {
  SceneObject* canvas = nullptr;
  StudioScript* script = nullptr;
  // The design's text label (its object is centred in the design area), and the panel for the effect's
  // controls (1000 x 480).
  RichTextLabel* text = nullptr;
  SceneObject* effectPanel = nullptr;
};

struct StudioSpec {
  std::string title;
  std::string sampleText = "Quillora";
  float textSize = 96.0f;
  // The design text's box inside the design area (1000 x 720).
  Box textBox{60.0f, 300.0f, 880.0f, 120.0f};
  // Adds what the design shows under the text (called with the design area, before the text is made).
  std::function<void(SceneObject& design)> underText;
};

// Builds the common parts of a studio on `screen` and returns where the effect goes.
Studio BuildStudio(Screen& screen, const AppAssets& assets, const StudioSpec& spec);

// A row "Title  [slider]  value" for a number between `min` and `max` in steps of `step`; `onChange` gets
// each new value. The slider is the child "Slider", the value caption the child "Value".
SceneObject& AddSliderRow(SceneObject& parent, std::string name, std::string_view title, Box box, float min,
                          float max, float step, float value, std::function<void(float)> onChange,
                          int decimals = 0);

// The design area of a studio is captured at this size, the design's own pixels.
inline constexpr Box kDesignBox{40.0f, 270.0f, 1000.0f, 720.0f};

}  // namespace quillora::screens
