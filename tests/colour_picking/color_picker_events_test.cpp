/*
 * Checks how ColorPickerEvents hands a picker's colour to UI images, labels, 3D text, materials,
 * renderers and named fields of components. The fixture builds one target of each kind, MakeEvents
 * puts pickers and then the applier on a new object, ApplyToAll calls the colouring operations and
 * Colours() reads the targets back. The applier looks its picker up at creation, by the VR flag as
 * it is then, and reads Result at each call, so VR belongs in the configuring callback while
 * Result may change later. Log text is captured throughout and compared with expectedLog when the
 * fixture goes away.
 */
#include "colour_picking/color_picker_events.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "colour_picking/color_picker.h"
#include "colour_picking/color_picker_vr.h"
#include "engine/scene/engine.h"
#include "engine/scene3d/scene3d_test_scene.h"
#include "platform/image_texture.h"
#include "platform/line_renderer.h"
#include "platform/material.h"
#include "platform/plain_text_label.h"
#include "platform/reflection.h"
#include "platform/renderer3d.h"
#include "platform/scene_object.h"
#include "platform/text3d.h"
#include "platform/ui_image.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

constexpr const char* kVRLine =
    "[error] Color Picker Events: The events are set to VR and the script needs to be attached to object "
    "with ColorPickerVR!";
constexpr const char* kNonVRLine =
    "[error] Color Picker Events: The events are set to NON-VR and the script needs to be attached to "
    "object with ColorPicker!";

// The three colours differ from each other in every channel, alpha included: red is 0.1, 0.9 or
// 0.25. A target therefore shows whether it took the screen picker's colour, the ray picker's or
// none, and a write that skipped one channel would fail the comparison.
constexpr RgbaColour kPCColour{0.1f, 0.2f, 0.3f, 0.4f};
constexpr RgbaColour kVRColour{0.9f, 0.8f, 0.7f, 0.6f};
constexpr RgbaColour kUntouched{0.25f, 0.5f, 0.75f, 1.0f};

// A component with public colour fields and fields of other kinds, to be coloured by name.
class Swatch : public ScriptComponent, public ReflectedComponent {
 public:
  RgbaColour Tint = kUntouched;
  RgbaColour Other = kUntouched;
  RgbaColour32 Tint32{1, 2, 3, 4};
  float Alpha = 0.5f;
  FieldValue Anything = kUntouched;  // any kind, as last given
  Ref<Material> MaterialRef;
  // One value for the whole class, so it outlives each fixture and each Swatch. The fixture's
  // constructor and the field-writer loop set it back to kUntouched, or a write in one test would
  // show up in the next.
  static inline RgbaColour Shared = kUntouched;
  RgbaColour hidden = kUntouched;  // not published

  const FieldTable& publicFields() const override {
    // Built on the first call and shared by all swatches, since its entries hold member pointers
    // and not values. A write can find the names listed here; hidden is left out, which makes it
    // private to reflection although C++ sees a public member.
    static const FieldTable table{
        PublicField<&Swatch::Tint>("Tint"),         PublicField<&Swatch::Other>("Other"),
        PublicField<&Swatch::Tint32>("Tint32"),     PublicField<&Swatch::Alpha>("Alpha"),
        PublicField<&Swatch::Anything>("Anything"), PublicField<&Swatch::MaterialRef>("MaterialRef"),
        ClassWideField<&Swatch::Shared>("Shared"),
    };
    return table;
  }
};

// Publishes a field of its own beside those of Swatch.
class StripedSwatch : public Swatch {
 public:
  RgbaColour Stripe = kUntouched;
  const FieldTable& publicFields() const override {
    // The qualified call matters: it skips virtual dispatch and returns the static table of
    // Swatch, whose address stays valid here. A plain publicFields() would enter this same
    // function again while its static is still being initialised. Lookups of Tint or Shared on a
    // striped swatch go through this link.
    static const FieldTable table{{PublicField<&StripedSwatch::Stripe>("Stripe")}, &Swatch::publicFields()};
    return table;
  }
};

// Every field of a Swatch, to show which ones a write changed.
struct SwatchState {
  RgbaColour Tint, Other;
  RgbaColour32 Tint32;
  float Alpha;
  FieldValue Anything;
  bool hasMaterial;
  RgbaColour Shared, hidden;
  // Member-wise equality makes a write that lands in the wrong field fail, even when the right
  // field is correct too.
  friend bool operator==(const SwatchState&, const SwatchState&) = default;
};
SwatchState StateOf(const Swatch& s) {
  return {s.Tint, s.Other, s.Tint32, s.Alpha, s.Anything, IsAlive(s.MaterialRef), Swatch::Shared, s.hidden};
}

// One object carrying the pickers asked for (each with its own colour) and then the appliers, and one
// target of every kind. Every test also checks the log: only the lines it expects.
class AppliersTest : public ::testing::Test {
 public:  // the case tables act on the fixture from lambdas
  AppliersTest() {
    Swatch::Shared = kUntouched;
    SceneObject& ui = screen().CreateObject("targets");
    image = &ui.AddComponent<UiImage>();
    label = &ui.AddComponent<PlainTextLabel>();
    text = &ui.AddComponent<Text3D>();
    image->SetColour(kUntouched);
    label->SetColour(kUntouched);
    text->SetColour(kUntouched);
    sharedMaterial->SetMainColour(kUntouched);
    SceneObject& meshObject = screen().CreateObject("mesh");
    renderer = &testing::AddQuadRenderer(meshObject, sharedMaterial);
    swatch = &screen().CreateObject("swatch").AddComponent<Swatch>();
  }
  // Runs while the engine still lives, because members are destroyed after this body, so lines
  // logged during teardown are not compared. expectedLog is empty unless a test fills it: a test
  // that provokes a line either adds it there or checks it and clears the log before it ends.
  ~AppliersTest() override { EXPECT_EQ(log.texts(), expectedLog); }

  Screen& screen() { return engine.screen(); }

  // The applier, created on an object with the pickers asked for.
  ColorPickerEvents& MakeEvents(bool withPC, bool withVR, bool vr) {
    // A new object for each call, so this applier does not find pickers made by an earlier case.
    // pc and pvr change only when their kind is asked for: after MakeEvents(false, true, true) pc
    // still holds its former value, so a case should use the pointer of a kind it created.
    SceneObject& o = screen().CreateObject("picker");
    if (withPC) {
      o.AddComponent<UiImage>();
      // The picker checks its references while it is created, so the palette is set in the
      // callback and the UiImage is added first. Without either one the picker logs an error of
      // its own and the log check would fail.
      pc = &o.AddComponent<ColorPicker>([&](ColorPicker& p) { p.TextureSource = palette.get(); });
      pc->Result = kPCColour;
    }
    if (withVR) {
      pvr = &o.AddComponent<ColorPickerVR>();
      pvr->Result = kVRColour;
    }
    // Added last and with VR set in the callback, as creation is when the applier looks for its
    // picker. Set after AddComponent, VR = true would come after a search for the screen picker,
    // and the ray picker would stay unknown.
    events = &o.AddComponent<ColorPickerEvents>([&](ColorPickerEvents& e) { e.VR = vr; });
    return *events;
  }

  // Every target's colour, in a fixed order.
  std::vector<RgbaColour> Colours() const {
    // Six entries, the count that the expected vectors repeat; a new target has to change both.
    // The fifth is the material the renderer draws with, own or shared, and a renderer without one
    // counts as transparent black.
    const Material* drawn = renderer->drawnMaterial();
    return {image->colour(),
            label->colour(),
            text->colour(),
            sharedMaterial->mainColour(),
            drawn != nullptr ? drawn->mainColour() : RgbaColour{},
            swatch->Tint};
  }
  // Calls every colouring operation once, one target each.
  void ApplyToAll() {
    events->PUBLIC_SetColor(Ref<UiImage>(image));
    events->PUBLIC_SetColor(Ref<PlainTextLabel>(label));
    events->PUBLIC_SetColor(Ref<Text3D>(text));
    // The shared material is coloured before the renderer. The renderer form then gives the
    // renderer a material of its own, so from there on the fourth and fifth entries of Colours()
    // show two separate writes.
    events->PUBLIC_SetColor(Ref<Material>(sharedMaterial.get()));
    events->PUBLIC_SetColor(Ref<MeshRenderer3D>(renderer));
    events->PUBLIC_SetColor_Script(Ref<ScriptComponent>(swatch), "Tint");
  }

  // Declared before the engine, so it is constructed first and destroyed after it: lines logged
  // while the engine is built or torn down still go to a live capture.
  testing::LogCapture log;
  std::vector<std::string> expectedLog;
  Engine engine{{std::make_shared<ManualFrameClock>()}};
  std::shared_ptr<ImageTexture> palette = std::make_shared<ImageTexture>(4, 4, "palette");
  std::shared_ptr<Material> sharedMaterial = std::make_shared<Material>("shared");
  UiImage* image = nullptr;
  PlainTextLabel* label = nullptr;
  Text3D* text = nullptr;
  MeshRenderer3D* renderer = nullptr;
  Swatch* swatch = nullptr;
  ColorPicker* pc = nullptr;
  ColorPickerVR* pvr = nullptr;
  ColorPickerEvents* events = nullptr;
};

TEST_F(AppliersTest, StartsWithTheDocumentedSetting) {
  ColorPickerEvents fresh;
  EXPECT_FALSE(fresh.VR);
  const ReflectedField* vr = fresh.publicFields().Find("VR");
  ASSERT_NE(vr, nullptr);
  EXPECT_EQ(vr->declaredType(), FieldType::Bool);
  EXPECT_EQ(vr->helpText(), "Is Color Picker focused on VR or PC/Mobile?");
  EXPECT_EQ(fresh.publicFields().ownFields().size(), 1u);  // the private fields are not stored
}

TEST_F(AppliersTest, CreationReportsAMissingPickerOfTheChosenKindOnly) {
  struct Case {
    const char* name;
    bool withPC, withVR, vr;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"screen picker, not VR", true, false, false, {}},
      {"ray picker, VR", false, true, true, {}},
      {"both, not VR", true, true, false, {}},
      {"both, VR", true, true, true, {}},
      {"none, not VR", false, false, false, {kNonVRLine}},
      {"none, VR", false, false, true, {kVRLine}},
      {"ray picker only, not VR", false, true, false, {kNonVRLine}},
      {"screen picker only, VR", true, false, true, {kVRLine}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty log. A picker of the other kind does not help: a ray picker
    // with VR off still gives the non-VR line. The applier stays enabled even then, unlike a
    // ColorPicker that lacks its references, which switches itself off.
    log.clear();
    ColorPickerEvents& e = MakeEvents(c.withPC, c.withVR, c.vr);
    EXPECT_EQ(log.texts(), c.lines);
    for (const LogLine& line : log.lines()) EXPECT_EQ(line.object, "");  // neither line names an object
    EXPECT_TRUE(e.enabled());
  }
  // The lines were checked per case; without this the fixture's destructor would compare the last
  // case's line with an empty expectedLog.
  log.clear();
}

TEST_F(AppliersTest, APickerDestroyedBeforeCreationIsReported) {
  SceneObject& o = screen().CreateObject("picker");
  // Destroying marks the component and leaves it on the object until the end of the frame, and no
  // frame runs here. The applier thus meets a dead picker and must report it as it would a missing
  // one.
  DestroyComponent(o.AddComponent<ColorPickerVR>());
  events = &o.AddComponent<ColorPickerEvents>([](ColorPickerEvents& e) { e.VR = true; });
  expectedLog = {kVRLine};
}

// The first picker of the kind is the one the object carries until the engine releases it: a later live
// one does not stand in for it.
TEST_F(AppliersTest, AFirstPickerDestroyedThisFrameIsNotReplacedByALaterOne) {
  struct Case {
    const char* name;
    bool vr;
    const char* line;
  };
  const Case cases[] = {{"ray pickers", true, kVRLine}, {"screen pickers", false, kNonVRLine}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = screen().CreateObject(c.name);
    o.AddComponent<UiImage>();
    auto addPicker = [&](RgbaColour colour) -> ScriptComponent& {
      if (c.vr) {
        ColorPickerVR& p = o.AddComponent<ColorPickerVR>();
        p.Result = colour;
        return p;
      }
      ColorPicker& p = o.AddComponent<ColorPicker>([&](ColorPicker& q) { q.TextureSource = palette.get(); });
      p.Result = colour;
      return p;
    };
    // The order sets up the case: the first picker is dead but still attached when the second is
    // added, and the applier comes after both. The live one holds kPCColour, so falling back to it
    // would show in the image. A frame run in between would release the dead one and leave the
    // live one first.
    DestroyComponent(addPicker(kVRColour));
    addPicker(kPCColour);
    events = &o.AddComponent<ColorPickerEvents>([&](ColorPickerEvents& e) { e.VR = c.vr; });
    expectedLog.push_back(c.line);
    events->PUBLIC_SetColor(Ref<UiImage>(image));
    EXPECT_EQ(image->colour(), kUntouched);
  }
}

// Each colouring operation writes the chosen picker's Result as it is at the call.
TEST_F(AppliersTest, EveryTargetKindTakesTheChosenPickersLatestColour) {
  struct Case {
    const char* name;
    bool withPC, withVR, vr;
    RgbaColour expected;
  };
  const Case cases[] = {
      {"screen picker", true, false, false, kPCColour},
      {"ray picker", false, true, true, kVRColour},
      {"both, VR takes the ray picker", true, true, true, kVRColour},
      {"both, not VR takes the screen picker", true, true, false, kPCColour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Targets still hold the colour next from the case before, which differs from both picker
    // colours, so a missed write in a later case is seen without a reset.
    MakeEvents(c.withPC, c.withVR, c.vr);
    ApplyToAll();
    EXPECT_EQ(Colours(), std::vector<RgbaColour>(6, c.expected));

    // A later pick is applied by the next call; no copy was kept.
    const RgbaColour next{0.3f, 0.1f, 0.4f, 0.15f};
    (c.vr ? pvr->Result : pc->Result) = next;
    ApplyToAll();
    EXPECT_EQ(Colours(), std::vector<RgbaColour>(6, next));
  }
}

TEST_F(AppliersTest, BeforeAnyPickThePickersInitialTransparentBlackIsApplied) {
  for (const bool vr : {false, true}) {
    SCOPED_TRACE(vr ? "VR" : "not VR");
    MakeEvents(!vr, vr, vr);
    (vr ? pvr->Result : pc->Result) = vr ? ColorPickerVR{}.Result : ColorPicker{}.Result;
    ApplyToAll();
    EXPECT_EQ(Colours(), std::vector<RgbaColour>(6, (RgbaColour{0, 0, 0, 0})));
    // Without these resets the second round would find transparent black left by the first and
    // pass with no write at all. The renderer has its own material by now, so it is reset
    // separately from the shared one.
    image->SetColour(kUntouched);
    label->SetColour(kUntouched);
    text->SetColour(kUntouched);
    sharedMaterial->SetMainColour(kUntouched);
    renderer->ownMaterial().SetMainColour(kUntouched);
    swatch->Tint = kUntouched;
  }
}

// Without a live picker of the kind VR names now, nothing is coloured, but a field name is still stored.
TEST_F(AppliersTest, WithoutThePickerVRNamesNothingIsColoured) {
  struct Case {
    const char* name;
    std::function<void(AppliersTest&)> make;
    std::vector<std::string> lines;
  };
  // The last four cases carry both kinds, so a live picker of the other kind is at hand and must
  // not be used. Creation logs nothing there, because the picker that VR named at that moment was
  // present.
  const std::vector<Case> cases{
      {"no screen picker", [](AppliersTest& t) { t.MakeEvents(false, true, false); }, {kNonVRLine}},
      {"no ray picker", [](AppliersTest& t) { t.MakeEvents(true, false, true); }, {kVRLine}},
      {"screen picker destroyed after creation",
       [](AppliersTest& t) {
         t.MakeEvents(true, true, false);
         DestroyComponent(*t.pc);
       },
       {}},
      {"ray picker destroyed after creation",
       [](AppliersTest& t) {
         t.MakeEvents(true, true, true);
         DestroyComponent(*t.pvr);
       },
       {}},
      {"VR switched on after creation: the ray picker was never looked up",
       [](AppliersTest& t) {
         t.MakeEvents(true, true, false);
         t.events->VR = true;
       },
       {}},
      {"VR switched off after creation: the screen picker was never looked up",
       [](AppliersTest& t) {
         t.MakeEvents(true, true, true);
         t.events->VR = false;
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    c.make(*this);
    EXPECT_EQ(log.texts(), c.lines);
    const std::vector<RgbaColour> before = Colours();
    ApplyToAll();
    events->PUBLIC_SetColor_FindObjectsByTag("Untagged");  // every object here carries it
    events->PUBLIC_SetColor_Script("Tint");
    events->PUBLIC_SetColor_Script(Ref<ScriptComponent>(swatch));
    EXPECT_EQ(Colours(), before);
    // An own material made from the shared one could have the same colour and leave Colours()
    // equal, so its absence is checked separately.
    EXPECT_FALSE(renderer->hasOwnMaterial());
  }
  log.clear();
}

TEST_F(AppliersTest, ANameStoredWhileThePickerIsMissingIsUsedOnceItIsBack) {
  MakeEvents(true, false, false);
  events->VR = true;  // no ray picker was looked up
  // The name is stored even though no picker can be read, and the next call colours nothing for
  // lack of a colour. Once VR is off again the screen picker found at creation is back in use, and
  // the stored name leads to Other without being given again.
  events->PUBLIC_SetColor_Script("Other");
  events->PUBLIC_SetColor_Script(Ref<ScriptComponent>(swatch));
  EXPECT_EQ(swatch->Other, kUntouched);
  events->VR = false;
  events->PUBLIC_SetColor_Script(Ref<ScriptComponent>(swatch));
  EXPECT_EQ(swatch->Other, kPCColour);
}

TEST_F(AppliersTest, AbsentOrDestroyedTargetsAreLeftAlone) {
  MakeEvents(true, false, false);
  events->PUBLIC_SetColor(Ref<UiImage>());
  events->PUBLIC_SetColor(Ref<PlainTextLabel>());
  events->PUBLIC_SetColor(Ref<MeshRenderer3D>());
  events->PUBLIC_SetColor(Ref<Material>());
  events->PUBLIC_SetColor(Ref<Text3D>());
  events->PUBLIC_SetColor_Script(Ref<ScriptComponent>(), "Tint");
  events->PUBLIC_SetColor_Script("Tint");
  events->PUBLIC_SetColor_Script(Ref<ScriptComponent>());

  // Destroyed ones: the references outlive them and test false.
  const Ref<UiImage> deadImage(image);
  const Ref<PlainTextLabel> deadLabel(label);
  const Ref<Text3D> deadText(text);
  const Ref<MeshRenderer3D> deadRenderer(renderer);
  const Ref<ScriptComponent> deadSwatch(swatch);
  // This material has no owner besides the local pointer, so reset() ends it at once, while the
  // destroyed components stay readable until the frame ends. The checks below can therefore read
  // the components but not this material.
  auto material = std::make_shared<Material>();
  const Ref<Material> deadMaterial(material.get());
  DestroyComponent(*image);
  DestroyComponent(*label);
  DestroyComponent(*text);
  DestroyComponent(*renderer);
  DestroyComponent(*swatch);
  material.reset();
  events->PUBLIC_SetColor(deadImage);
  events->PUBLIC_SetColor(deadLabel);
  events->PUBLIC_SetColor(deadRenderer);
  events->PUBLIC_SetColor(deadMaterial);
  events->PUBLIC_SetColor(deadText);
  events->PUBLIC_SetColor_Script(deadSwatch, "Tint");
  events->PUBLIC_SetColor_Script(deadSwatch);
  // Still pending release until the end of the frame: nothing was written into them.
  EXPECT_EQ(image->colour(), kUntouched);
  EXPECT_EQ(label->colour(), kUntouched);
  EXPECT_EQ(text->colour(), kUntouched);
  EXPECT_FALSE(renderer->hasOwnMaterial());
  EXPECT_EQ(swatch->Tint, kUntouched);
}

TEST_F(AppliersTest, TheRendererFormColoursItsOwnMaterialTheMaterialFormTheSharedOne) {
  MakeEvents(true, false, false);
  MeshRenderer3D& neighbour = testing::AddQuadRenderer(screen().CreateObject("neighbour"), sharedMaterial);

  // The order matters: the renderer takes its own material while the shared one is still
  // kUntouched, so the later write to the shared one can be told apart. At the end the renderer
  // shows kPCColour and the neighbour kVRColour.
  events->PUBLIC_SetColor(Ref<MeshRenderer3D>(renderer));
  ASSERT_TRUE(renderer->hasOwnMaterial());
  EXPECT_EQ(renderer->drawnMaterial()->mainColour(), kPCColour);
  EXPECT_EQ(sharedMaterial->mainColour(), kUntouched);
  EXPECT_EQ(neighbour.drawnMaterial()->mainColour(), kUntouched);

  pc->Result = kVRColour;
  events->PUBLIC_SetColor(Ref<Material>(sharedMaterial.get()));
  EXPECT_EQ(sharedMaterial->mainColour(), kVRColour);
  EXPECT_EQ(neighbour.drawnMaterial()->mainColour(), kVRColour);  // draws with the shared one
  EXPECT_FALSE(neighbour.hasOwnMaterial());
  EXPECT_EQ(renderer->drawnMaterial()->mainColour(), kPCColour);  // its own one is apart now
}

TEST_F(AppliersTest, TheTagFormColoursTheFirstRendererOfEachTaggedObject) {
  MakeEvents(true, false, false);
  renderer->sceneObject().SetTag("Paint");
  SceneObject& bare = screen().CreateObject("no renderer");
  bare.SetTag("Paint");
  SceneObject& mixed = screen().CreateObject("line first");
  mixed.SetTag("Paint");
  // Added before the mesh renderer, so it is the object's first renderer. The tag form is not
  // limited to mesh renderers: it colours this line and leaves the quad behind it alone.
  LineRenderer& line = mixed.AddComponent<LineRenderer>();
  MeshRenderer3D& second = testing::AddQuadRenderer(mixed, sharedMaterial);
  SceneObject& child = renderer->sceneObject().CreateChild("tagged child");
  child.SetTag("Paint");
  MeshRenderer3D& childRenderer = testing::AddQuadRenderer(child, sharedMaterial);
  MeshRenderer3D& untagged = testing::AddQuadRenderer(screen().CreateObject("untagged"), sharedMaterial);
  SceneObject& otherCase = screen().CreateObject("other case");
  otherCase.SetTag("paint");
  MeshRenderer3D& otherCaseRenderer = testing::AddQuadRenderer(otherCase, sharedMaterial);
  // Its first renderer is destroyed in this frame: until it is released it is still the first, and dead.
  SceneObject& deadFirst = screen().CreateObject("dead first");
  deadFirst.SetTag("Paint");
  DestroyComponent(testing::AddQuadRenderer(deadFirst, sharedMaterial));
  MeshRenderer3D& afterDead = testing::AddQuadRenderer(deadFirst, sharedMaterial);

  events->PUBLIC_SetColor_FindObjectsByTag("Nobody");
  EXPECT_FALSE(renderer->hasOwnMaterial());

  events->PUBLIC_SetColor_FindObjectsByTag("Paint");
  ASSERT_TRUE(renderer->hasOwnMaterial());
  EXPECT_EQ(renderer->drawnMaterial()->mainColour(), kPCColour);
  ASSERT_TRUE(line.hasOwnMaterial());
  EXPECT_EQ(line.ownMaterial().mainColour(), kPCColour);
  EXPECT_FALSE(second.hasOwnMaterial());  // not the first renderer of its object
  ASSERT_TRUE(childRenderer.hasOwnMaterial());
  EXPECT_EQ(childRenderer.drawnMaterial()->mainColour(), kPCColour);
  EXPECT_FALSE(untagged.hasOwnMaterial());
  EXPECT_FALSE(otherCaseRenderer.hasOwnMaterial());
  EXPECT_FALSE(afterDead.hasOwnMaterial()) << "a dead first renderer is not replaced by a later one";
  EXPECT_EQ(sharedMaterial->mainColour(), kUntouched);
}

// The field writer, through both component forms: with the field's name, and with a name stored before.
TEST_F(AppliersTest, TheFieldWriterColoursOnlyAPublicFieldThatHoldsAColourNow) {
  struct Case {
    const char* name;
    const char* field;
    std::function<void(Swatch&)> prepare;
    std::function<void(SwatchState&)> change;  // what the write changes, on the state before it
  };
  const auto nothing = [](Swatch&) {};
  const auto unchanged = [](SwatchState&) {};
  const std::vector<Case> cases{
      {"colour field", "Tint", nothing, [](SwatchState& s) { s.Tint = kPCColour; }},
      {"another colour field", "Other", nothing, [](SwatchState& s) { s.Other = kPCColour; }},
      {"class-wide colour field", "Shared", nothing, [](SwatchState& s) { s.Shared = kPCColour; }},
      {"any-kind field holding a colour", "Anything", nothing,
       [](SwatchState& s) { s.Anything = kPCColour; }},
      {"any-kind field holding a float", "Anything", [](Swatch& w) { w.Anything = 2.0f; }, unchanged},
      {"any-kind field holding nothing", "Anything", [](Swatch& w) { w.Anything = std::monostate{}; },
       unchanged},
      {"8-bit colour field", "Tint32", nothing, unchanged},
      {"float field", "Alpha", nothing, unchanged},
      {"empty reference field", "MaterialRef", nothing, unchanged},
      {"name differs in letter case", "tint", nothing, unchanged},
      {"private colour field", "hidden", nothing, unchanged},
      {"no such field", "Missing", nothing, unchanged},
      {"empty name", "", nothing, unchanged},
  };
  MakeEvents(true, false, false);
  for (const bool stored : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (stored ? ", stored name" : ", name given"));
      // In the second round the class-wide case would otherwise find kPCColour left by the first,
      // copy it into the expected state and pass without a write.
      Swatch::Shared = kUntouched;
      Swatch& target = screen().CreateObject("swatch").AddComponent<Swatch>();
      c.prepare(target);
      // The copy is taken after prepare, with the one expected change laid on it. For the float
      // case Anything must still be 2.0 afterwards, and the other fields must match as well.
      // Thirteen cases run twice, each on a new swatch.
      SwatchState expected = StateOf(target);
      c.change(expected);
      if (stored) {
        events->PUBLIC_SetColor_Script(c.field);
        events->PUBLIC_SetColor_Script(Ref<ScriptComponent>(&target));
      } else {
        events->PUBLIC_SetColor_Script(Ref<ScriptComponent>(&target), c.field);
      }
      EXPECT_EQ(StateOf(target), expected);
    }
  }
}

TEST_F(AppliersTest, TheFieldWriterSearchesTheRunTimeClassAndReachesTheWholeClass) {
  MakeEvents(true, false, false);
  StripedSwatch& striped = screen().CreateObject("striped").AddComponent<StripedSwatch>();
  // The reference has the base type, so Stripe is found through the virtual publicFields() of the
  // real class, and Tint through the table it links to.
  const Ref<ScriptComponent> asComponent(&striped);
  events->PUBLIC_SetColor_Script(asComponent, "Stripe");
  events->PUBLIC_SetColor_Script(asComponent, "Tint");  // published by the base class
  EXPECT_EQ(striped.Stripe, kPCColour);
  EXPECT_EQ(striped.Tint, kPCColour);

  // A class-wide field written through one component is what every component of the class reads.
  pc->Result = kVRColour;
  // Written through the striped swatch and read through a plain one: Shared is a single value of
  // Swatch, while Tint is stored per component and stays kUntouched in the other. The picker now
  // holds kVRColour, which tells this write from the two before it.
  events->PUBLIC_SetColor_Script(asComponent, "Shared");
  const ReflectedField* shared = FindPublicField(*swatch, "Shared");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->Read(*swatch), FieldValue(kVRColour));
  EXPECT_EQ(swatch->Tint, kUntouched);

  // A component that publishes no fields is left alone.
  events->PUBLIC_SetColor_Script(Ref<ScriptComponent>(text), "Tint");
  EXPECT_EQ(text->colour(), kUntouched);
}

TEST_F(AppliersTest, TheFieldWriterReachesTheColourFieldsOfTheSystemsOwnComponents) {
  MakeEvents(true, false, false);
  SceneObject& other = screen().CreateObject("other pickers");
  ColorPickerVR& rayPicker = other.AddComponent<ColorPickerVR>();
  rayPicker.Result = kUntouched;
  // This ray picker stands on another object than the applier, so it is a plain target here: its
  // Result receives the screen picker's colour just as a swatch's field would.
  events->PUBLIC_SetColor_Script(Ref<ScriptComponent>(&rayPicker), "Result");
  EXPECT_EQ(rayPicker.Result, kPCColour);

  // Its other public fields hold no colour, and stay as they were.
  events->PUBLIC_SetColor_Script(Ref<ScriptComponent>(&rayPicker), "pointerYOffset");
  events->PUBLIC_SetColor_Script(Ref<ScriptComponent>(&rayPicker), "Event");
  EXPECT_EQ(rayPicker.pointerYOffset, 0.15f);
  EXPECT_FALSE(rayPicker.Event.has_value());
}

TEST_F(AppliersTest, TheStoredNameIsTheLastOneAndOnlyTheNameFormStoresIt) {
  MakeEvents(true, false, false);
  Swatch& second = screen().CreateObject("second").AddComponent<Swatch>();
  const Ref<ScriptComponent> first(swatch);

  events->PUBLIC_SetColor_Script(first);  // nothing stored yet
  EXPECT_EQ(StateOf(*swatch), StateOf(second));

  events->PUBLIC_SetColor_Script("Tint");
  EXPECT_EQ(swatch->Tint, kUntouched);  // storing colours nothing
  events->PUBLIC_SetColor_Script("Other");
  events->PUBLIC_SetColor_Script(first);
  EXPECT_EQ(swatch->Other, kPCColour);
  EXPECT_EQ(swatch->Tint, kUntouched);

  // Naming a field in the call leaves the stored name as it is, and the stored name is kept after use.
  events->PUBLIC_SetColor_Script(Ref<ScriptComponent>(&second), "Tint");
  // The stored name is still Other: second gets Tint from the name in the call before and Other
  // from this one. Had the named form stored its argument, Other would have stayed kUntouched.
  events->PUBLIC_SetColor_Script(Ref<ScriptComponent>(&second));
  EXPECT_EQ(second.Tint, kPCColour);
  EXPECT_EQ(second.Other, kPCColour);
}

TEST_F(AppliersTest, OperationsWorkWhileTheApplierIsSwitchedOff) {
  MakeEvents(true, false, false);
  events->SetEnabled(false);
  ApplyToAll();
  events->PUBLIC_SetColor_FindObjectsByTag("Untagged");
  EXPECT_EQ(Colours(), std::vector<RgbaColour>(6, kPCColour));
}

// A real pick of the ray picker, then a second pick elsewhere: each call applies the pick before it.
TEST_F(AppliersTest, AppliesWhatTheRayPickerPicked) {
  auto texture = std::make_shared<ImageTexture>(2, 2, "picked");
  const RgbaColour left{1, 0, 0, 1};
  const RgbaColour right{0, 0, 1, 1};
  for (int y = 0; y < 2; ++y) {
    texture->SetPixel(0, y, left);
    texture->SetPixel(1, y, right);
  }
  auto material = std::make_shared<Material>("picked");
  material->SetMainTexture(texture);
  SceneObject& wall = screen().CreateObject("wall");
  testing::AddQuadCollider(wall, {0, 0, 5});
  testing::AddQuadRenderer(wall, material);

  MakeEvents(false, true, true);
  pvr->Result = {};
  pvr->AllowedLayers = 1u;
  pvr->pickerInput = true;
  SceneObject& pickerObject = pvr->sceneObject();

  pickerObject.transform().localPosition = {-0.5f, 0, 0};
  // The pick happens while the frame runs, so position and input must be set before it and the
  // applier called after it. At x = -0.5 the left column is hit, at 0.5 the right one; the input
  // stays set for the second frame.
  engine.RunFrame();
  ASSERT_EQ(pvr->Result, left);
  events->PUBLIC_SetColor(Ref<Text3D>(text));
  EXPECT_EQ(text->colour(), left);

  pickerObject.transform().localPosition = {0.5f, 0, 0};
  engine.RunFrame();
  ASSERT_EQ(pvr->Result, right);
  events->PUBLIC_SetColor(Ref<Text3D>(text));
  EXPECT_EQ(text->colour(), right);
}

}  // namespace
}  // namespace quillora
