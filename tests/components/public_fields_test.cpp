// Walks every component class of the five subsystems, as their headers declare them, and checks that each
// public field a class declares is reachable by its exact name through the reflection kind: the screens'
// scripts and the field writer of the colour appliers find fields that way and no other.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ads/ad_controller.h"
#include "ads/app_open_ad_controller.h"
#include "ads/consent_controller.h"
#include "ads/native_overlay_ad_controller.h"
#include "colour_picking/color_picker.h"
#include "colour_picking/color_picker_events.h"
#include "colour_picking/color_picker_vr.h"
#include "device_services/credit.h"
#include "device_services/font_file_importer.h"
#include "device_services/frame_rate.h"
#include "device_services/go_back.h"
#include "device_services/haptic.h"
#include "device_services/notification_script.h"
#include "device_services/open_gallery.h"
#include "device_services/review_prompt.h"
#include "device_services/save_to_gallery.h"
#include "device_services/scene_select.h"
#include "device_services/share.h"
#include "image_deformation/deformable_image.h"
#include "image_deformation/lens_deformer_ui.h"
#include "image_deformation/noise_deformer_ui.h"
#include "image_deformation/ripple_deformer_ui.h"
#include "image_deformation/twirl_deformer_ui.h"
#include "image_deformation/wave_deformer_ui.h"
#include "platform/reflection.h"
#include "text_effects/circular_text_warp.h"
#include "text_effects/inclination_text.h"
#include "text_effects/remove_newlines.h"
#include "text_effects/tattoo_effect_up.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;

// A public data member as its header declares it.
struct DeclaredField {
  std::string name;
  std::string type;  // the declaration before the name, as written
};

struct DeclaredClass {
  std::string name;
  std::string header;
  std::vector<DeclaredField> publicFields;
};

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string WithoutComment(const std::string& line) {
  const auto comment = line.find("//");
  return comment == std::string::npos ? line : line.substr(0, comment);
}

// The data member a line of a class body declares, if it declares one: "Type name;", "Type name{...};" or
// "Type name = ...;". Operations, constants, aliases and nested types are no fields.
std::optional<DeclaredField> FieldDeclaredBy(const std::string& statement) {
  static const std::regex kNotAField(
      R"(^(using|friend|typedef|template|enum|struct|class|static constexpr|~))");
  if (statement.empty() || statement.back() != ';' || std::regex_search(statement, kNotAField)) {
    return std::nullopt;
  }
  std::string declarator = statement.substr(0, statement.size() - 1);
  declarator = declarator.substr(0, declarator.find('='));
  declarator = declarator.substr(0, declarator.find('{'));
  if (declarator.find_first_of("()") != std::string::npos) return std::nullopt;  // an operation
  static const std::regex kTypeAndName(R"(^(.*[^A-Za-z0-9_])([A-Za-z_][A-Za-z0-9_]*)\s*$)");
  std::smatch match;
  const std::string trimmed = Trim(declarator);
  if (!std::regex_match(trimmed, match, kTypeAndName)) return std::nullopt;
  return DeclaredField{match[2].str(), Trim(match[1].str())};
}

// The component classes a header declares at its top level: those that derive from a component base of
// the platform or from one of the system's own component bases.
std::vector<DeclaredClass> ComponentClassesIn(const fs::path& header) {
  static const std::regex kClassHead(R"(^class ([A-Za-z_][A-Za-z0-9_]*) :(.*)$)");
  static const std::regex kComponentBase(R"(ScriptComponent|UiBehaviour|UiGraphic|ImageDeformer)");
  std::ifstream in(header);
  std::vector<DeclaredClass> classes;
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    if (!std::regex_match(line, match, kClassHead)) continue;
    DeclaredClass declared{match[1].str(), header.filename().string(), {}};
    // The base list may run over several lines, up to the body's brace.
    std::string bases = match[2].str();
    while (bases.find('{') == std::string::npos && std::getline(in, line)) bases += line;
    if (!std::regex_search(bases, kComponentBase)) continue;
    int depth = 1;
    int parentheses = 0;    // open across lines: the line continues an operation's parameter list
    bool isPublic = false;  // a class starts private
    while (depth > 0 && std::getline(in, line)) {
      const std::string code = WithoutComment(line);
      const bool continuation = parentheses > 0;
      parentheses += static_cast<int>(std::count(code.begin(), code.end(), '('));
      parentheses -= static_cast<int>(std::count(code.begin(), code.end(), ')'));
      if (depth == 1 && !continuation) {
        const std::string statement = Trim(code);
        if (statement == "public:") isPublic = true;
        if (statement == "protected:" || statement == "private:") isPublic = false;
        if (isPublic) {
          if (auto field = FieldDeclaredBy(statement)) declared.publicFields.push_back(*field);
        }
      }
      depth += static_cast<int>(std::count(code.begin(), code.end(), '{'));
      depth -= static_cast<int>(std::count(code.begin(), code.end(), '}'));
    }
    classes.push_back(std::move(declared));
  }
  return classes;
}

std::vector<DeclaredClass> EveryComponentClass() {
  std::vector<DeclaredClass> all;
  for (const char* subsystem :
       {"text_effects", "image_deformation", "colour_picking", "device_services", "ads"}) {
    const fs::path folder = fs::path(QUILLORA_SOURCE_DIR) / "src" / subsystem;
    std::vector<fs::path> headers;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".h") headers.push_back(entry.path());
    }
    std::sort(headers.begin(), headers.end());
    for (const fs::path& header : headers) {
      for (DeclaredClass& c : ComponentClassesIn(header)) all.push_back(std::move(c));
    }
  }
  return all;
}

using Maker = std::function<std::unique_ptr<ScriptComponent>()>;

template <class T>
Maker Make() {
  return [] { return std::make_unique<T>(); };
}

// One maker per component class. A base class that cannot stand alone is walked through a class that
// derives from it, whose table reaches the base's fields.
const std::map<std::string, Maker>& Makers() {
  static const std::map<std::string, Maker> makers{
      {"CircularTextWarp", Make<Dralune::CircularTextWarp>()},
      {"InclinationText", Make<InclinationText>()},
      {"RemoveNewlines", Make<RemoveNewlines>()},
      {"TattooEffectUp", Make<TattooEffectUp>()},
      {"DeformableImage", Make<DeformableImage>()},
      {"ImageDeformer", Make<LensDeformerUI>()},
      {"LensDeformerUI", Make<LensDeformerUI>()},
      {"NoiseDeformerUI", Make<NoiseDeformerUI>()},
      {"RippleDeformerUI", Make<RippleDeformerUI>()},
      {"TwirlDeformerUI", Make<TwirlDeformerUI>()},
      {"WaveDeformerUI", Make<WaveDeformerUI>()},
      {"ColorPicker", Make<ColorPicker>()},
      {"ColorPickerEvents", Make<ColorPickerEvents>()},
      {"ColorPickerVR", Make<ColorPickerVR>()},
      {"Credit", Make<Tarvelin::Credit>()},
      {"FontFileImporter", Make<FontFileImporter>()},
      {"FrameRate", Make<FrameRate>()},
      {"Go_Back", Make<Tarvelin::Go_Back>()},
      {"Haptic", Make<Haptic>()},
      {"NotificationScript", Make<NotificationScript>()},
      {"OpenGallery", Make<OpenGallery>()},
      {"ReviewPrompt", Make<ReviewPrompt>()},
      {"SaveToGallery", Make<SaveToGallery>()},
      {"Scene_Select", Make<Tarvelin::Scene_Select>()},
      {"share", Make<share>()},
      {"AdController", Make<AdController>()},
      {"AppOpenAdController", Make<AppOpenAdController>()},
      {"ConsentController", Make<ConsentController>()},
      {"NativeOverlayAdController", Make<Tarvelin::NativeOverlayAdController>()},
  };
  return makers;
}

TEST(ComponentPublicFields, TheWalkCoversEveryComponentClassOfTheFiveSubsystems) {
  std::set<std::string> declared;
  for (const DeclaredClass& c : EveryComponentClass()) declared.insert(c.name);
  std::set<std::string> walked;
  for (const auto& [name, make] : Makers()) walked.insert(name);
  EXPECT_EQ(declared, walked) << "a component class was added or renamed: give it a maker here";
  // The reading of the headers itself: a class with fields of several kinds is read whole.
  const auto all = EveryComponentClass();
  const auto vr =
      std::find_if(all.begin(), all.end(), [](const auto& c) { return c.name == "ColorPickerVR"; });
  ASSERT_NE(vr, all.end());
  std::vector<std::string> names;
  for (const DeclaredField& f : vr->publicFields) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ColorPickerActivated", "Pointer", "pointerYOffset",
                                             "PointerLine", "AllowedLayers", "Result", "IncludeAlphaChannel",
                                             "Event", "pickerInput"}));
}

TEST(ComponentPublicFields, EveryPublicFieldIsReachableByItsExactName) {
  for (const DeclaredClass& c : EveryComponentClass()) {
    const auto maker = Makers().find(c.name);
    if (maker == Makers().end()) continue;  // reported by the coverage test
    const std::unique_ptr<ScriptComponent> component = maker->second();
    for (const DeclaredField& f : c.publicFields) {
      SCOPED_TRACE(c.name + "." + f.name + " (" + c.header + ")");
      const ReflectedField* field = FindPublicField(*component, f.name);
      ASSERT_NE(field, nullptr) << "not published";
      EXPECT_EQ(field->name(), f.name);
      // A colour field must be writable as a colour, which is what the field writer of the appliers does.
      if (f.type.ends_with("RgbaColour")) {
        EXPECT_EQ(field->declaredType(), FieldType::Colour);
        EXPECT_TRUE(field->Write(*component, RgbaColour{0.5f, 0.25f, 0.125f, 1.0f}));
      } else {
        EXPECT_NE(field->declaredType(), FieldType::Colour);
      }
    }
  }
}

}  // namespace
}  // namespace quillora
