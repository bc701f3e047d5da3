/*
 * Drives ColorPicker through simulated pointer input and checks the colour it reads, where its
 * marker goes and how often its event fires. PickerScene builds palette, marker and picker from a
 * PaletteSetup, Tap and MoveTo send input and then run a frame, and Pixel() gives the colour
 * expected at a palette position. A pick comes from a click or a drag step over the palette, once
 * the enabled picker has seen the pointer enter. A pick outside the readable range keeps the
 * stored colour channels but still fires the event. Further tests cover creation, showing and
 * hiding, and reflection.
 */
#include "colour_picking/color_picker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/ui/ui_test_scene.h"
#include "platform/image_texture.h"
#include "platform/reflection.h"
#include "platform/scene_object.h"
#include "platform/ui_image.h"
#include "shared/rotation.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

constexpr const char* kMissingLine =
    "[error] Color Picker: Missing script objects. Please check all required objects.";
constexpr const char* kNotOnImageLine =
    "[error] Color Picker - Additional: The script is not assigned to the UI Image object!";

// Every pixel of the palette is different, and none is opaque.
RgbaColour32 PaletteByte(int x, int y) {
  // Red follows x and green follows y, so a wrong column or row changes the colour: pixel (4, 2)
  // is {120, 120, 200, 142}. The casts keep the value up to x = 8 and y = 4; in a wider palette
  // red would wrap, as 9 × 30 = 270 no longer fits a byte.
  return {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 60), 200,
          static_cast<std::uint8_t>(100 + x * 10 + y)};
}

std::shared_ptr<ImageTexture> MakePalette(int width, int height) {
  auto texture = std::make_shared<ImageTexture>(width, height, "palette");
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) EXPECT_TRUE(texture->SetPixel32(x, y, PaletteByte(x, y)).ok());
  }
  return texture;
}

RgbaColour Pixel(int x, int y) {
  return PaletteByte(x, y).ToColour();
}

struct PaletteSetup {
  Vector2D pivotAt{100.0f, 100.0f};  // screen pixels
  Vector2D size{8.0f, 4.0f};         // local units
  Vector2D pivot{0.0f, 0.0f};
  Vector3D turnDegrees{};
  // Does nothing by default, so PickerScene can call it without a test; calling an empty
  // std::function would throw.
  std::function<void(ColorPicker&)> configure = [](ColorPicker&) {};
};

// A screen with an 8 x 4 palette texture, a marker image that does not take the pointer, and a picker on
// a palette image placed as the setup says. Counts the picker's events.
class PickerScene : public testing::UiTestScene {
 public:
  explicit PickerScene(const PaletteSetup& setup = {}) {
    marker = &AddElement<UiImage>("Marker", {0.0f, 0.0f, 10.0f, 10.0f});
    markerImage = marker->FindComponent<UiImage>();
    markerImage->SetReceivesPointer(false);

    palette = &canvasObject->CreateChild("Palette");
    palette->AddComponent<RectLayout>([&](RectLayout& r) {
      r.SetPivot(setup.pivot);
      r.SetFixedSize({0.0f, 0.0f}, setup.size);
      r.SetAnchoredPosition(setup.pivotAt);
    });
    palette->transform().localRotation = Rotation3D::Euler(setup.turnDegrees);
    palette->AddComponent<UiImage>();
    picker = &palette->AddComponent<ColorPicker>([&](ColorPicker& c) {
      c.TextureSource = texture.get();
      c.Pointer = markerImage;
      c.Event.emplace();
      // The listener holds the scene's address, so a PickerScene has to stay where it was built.
      // configure runs after these defaults, so a setup can replace them before the picker is
      // created, which is when missing references are checked.
      c.Event->AddListener([this] { ++events; });
      setup.configure(c);
    });
    engine.RunFrame();
  }

  PointerInput& pointer() { return engine.pointer(); }
  void Tap(Vector2D at) {
    // No move lies between press and release, so a tap is a click without a drag step and gives
    // one event. The move comes first, since a click counts just when the pointer has entered the
    // palette.
    pointer().MoveTo(at);
    pointer().Press();
    pointer().Release();
    engine.RunFrame();
  }
  void MoveTo(Vector2D at) {
    pointer().MoveTo(at);
    engine.RunFrame();
  }
  Vector2D MarkerAt() const {
    const Vector3D p = marker->worldPosition();
    return {p.x, p.y};
  }

  std::shared_ptr<ImageTexture> texture = MakePalette(8, 4);
  SceneObject* marker = nullptr;
  UiImage* markerImage = nullptr;
  SceneObject* palette = nullptr;
  ColorPicker* picker = nullptr;
  int events = 0;
};

struct Pick {
  const char* name;
  PaletteSetup setup;
  Vector2D pointer;
  std::optional<IntVector2D> pixel;  // none: nothing is read
};

TEST(ColorPickerPickTest, ReadsThePixelUnderThePointerScaledFromThePivot) {
  const PaletteSetup exact{};  // 8 x 4 units for 8 x 4 pixels, pivot at the lower-left corner
  const PaletteSetup large{{100.0f, 100.0f}, {256.0f, 128.0f}};  // 32 units a pixel
  const PaletteSetup centred{{500.0f, 250.0f}, {256.0f, 128.0f}, {0.5f, 0.5f}};
  const PaletteSetup small{{100.0f, 100.0f}, {4.0f, 2.0f}};  // half a unit a pixel
  // 8 / 41 × 10.25 is just below 2 in floats, 10.25 × 8 / 41 is 2.
  const PaletteSetup narrow{{100.0f, 100.0f}, {41.0f, 4.0f}};
  // Turned about its vertical axis: the screen point, taken as a world point, is brought back through
  // the inverse transform, which halves distances along x (a ray onto the plane would double them).
  const PaletteSetup tilted{{100.0f, 100.0f}, {8.0f, 4.0f}, {0.0f, 0.0f}, {0.0f, 60.0f, 0.0f}};
  // Traced for the first scaled-down case: the point lies (100, 50) from the pivot, 8 / 256 × 100
  // = 3.125 and 4 / 128 × 50 = 1.5625, truncated to (3, 1). A value equal to the texture size is
  // still accepted and becomes the last pixel. With a centred pivot, offsets to the left or below
  // are negative and read nothing, and (127, 63) gives 3.97 and 1.97, which is (3, 1) again.
  const Pick cases[] = {
      {"on the lower-left pivot", exact, {100.0f, 100.0f}, IntVector2D{0, 0}},
      {"inside, truncated", exact, {104.5f, 102.5f}, IntVector2D{4, 2}},
      {"upper-right corner equals the size: last pixel", exact, {108.0f, 104.0f}, IntVector2D{7, 3}},
      {"right edge", exact, {108.0f, 101.0f}, IntVector2D{7, 1}},
      {"scaled down", large, {200.0f, 150.0f}, IntVector2D{3, 1}},
      {"scaled down, upper-right corner", large, {356.0f, 228.0f}, IntVector2D{7, 3}},
      {"scaled up", small, {101.25f, 100.75f}, IntVector2D{2, 1}},
      {"each division before its multiplication", narrow, {110.25f, 101.5f}, IntVector2D{1, 1}},
      {"tilted palette: inverse world transform", tilted, {103.0f, 101.5f}, IntVector2D{1, 1}},
      {"centred pivot: the centre is pixel (0, 0)", centred, {500.0f, 250.0f}, IntVector2D{0, 0}},
      {"centred pivot: upper-right quarter", centred, {600.0f, 300.0f}, IntVector2D{3, 1}},
      {"centred pivot: upper-right corner of the quarter", centred, {627.0f, 313.0f}, IntVector2D{3, 1}},
      {"centred pivot: left of the centre", centred, {450.0f, 260.0f}, std::nullopt},
      {"centred pivot: below the centre", centred, {520.0f, 200.0f}, std::nullopt},
      {"centred pivot: lower-left corner", centred, {372.0f, 186.0f}, std::nullopt},
  };
  for (const Pick& k : cases) {
    SCOPED_TRACE(k.name);
    // A scene per case, so Result starts as transparent black. That is also the expected value
    // where nothing is read, and it cannot be mistaken for a palette colour, whose blue byte is
    // 200.
    PickerScene scene(k.setup);
    scene.Tap(k.pointer);
    EXPECT_EQ(scene.picker->Result, k.pixel ? Pixel(k.pixel->x, k.pixel->y) : RgbaColour{});
    EXPECT_EQ(scene.events, 1) << "every pick invokes the event, read or not";
    EXPECT_EQ(scene.MarkerAt(), k.pointer) << "the marker follows the pointer, read or not";
  }
}

TEST(ColorPickerPickTest, AlphaIsKeptOrSetToOneAtEveryPick) {
  const PaletteSetup centred{{500.0f, 250.0f}, {256.0f, 128.0f}, {0.5f, 0.5f}};
  const Vector2D inside{600.0f, 300.0f};   // pixel (3, 1)
  const Vector2D outside{450.0f, 260.0f};  // left of the pivot
  const RgbaColour p = Pixel(3, 1);
  struct Case {
    const char* name;
    bool includeAlpha;
    Vector2D at;
    RgbaColour expected;
  };
  const Case cases[] = {
      {"alpha kept", true, inside, p},
      {"alpha set to one", false, inside, {p.r, p.g, p.b, 1.0f}},
      {"nothing read: the untouched result stays transparent", true, outside, {}},
      {"nothing read: a never-picked result still becomes opaque", false, outside, {0.0f, 0.0f, 0.0f, 1.0f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PaletteSetup setup = centred;
    // The switch acts on Result whether or not a pixel was read: with it off, (0, 0, 0, 0) becomes
    // (0, 0, 0, 1) on a pick that read nothing. Off means that alpha is forced to 1, not that the
    // old alpha is kept.
    setup.configure = [&](ColorPicker& c) { c.IncludeAlphaChannel = k.includeAlpha; };
    PickerScene scene(setup);
    scene.Tap(k.at);
    EXPECT_EQ(scene.picker->Result, k.expected);
    EXPECT_EQ(scene.events, 1);
  }
}

// With a graphic below the palette that takes the pointer for it, the palette's own rectangle can be of
// zero size: it never reads, but every pick moves the marker and invokes the event.
TEST(ColorPickerPickTest, ARectangleOfZeroSizeNeverReads) {
  const RgbaColour stored{0.1f, 0.2f, 0.3f, 0.4f};
  struct Case {
    Vector2D size;
    Vector2D at;
  };
  // The scale divides the texture size by the rectangle size. 8 / 0 is infinity, so 50 units from
  // the pivot land at infinity, beyond the bounds; on the pivot 0 × infinity is NaN, for which
  // every ordered comparison is false. Both have to be refused before the conversion to an integer
  // pixel.
  const Case cases[] = {
      {{0.0f, 128.0f}, {150.0f, 150.0f}},
      {{0.0f, 128.0f}, {100.0f, 150.0f}},  // on the pivot's x: 0 × infinity
      {{256.0f, 0.0f}, {150.0f, 150.0f}},
      {{0.0f, 0.0f}, {100.0f, 100.0f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.size.x << " x " << k.size.y << " at " << k.at.x << ", " << k.at.y);
    PaletteSetup setup{{100.0f, 100.0f}, k.size};
    setup.configure = [&](ColorPicker& c) { c.Result = stored; };
    PickerScene scene(setup);
    scene.AddElement<UiImage>(*scene.palette, "Cover", {0.0f, 0.0f, 256.0f, 128.0f});
    scene.Tap(k.at);
    EXPECT_EQ(scene.picker->Result, stored);
    EXPECT_EQ(scene.events, 1);
    EXPECT_EQ(scene.MarkerAt(), k.at);
  }
}

TEST(ColorPickerPickTest, BoundsFollowTheSizeAtCreationAndScaleFollowsTheCurrentSize) {
  PickerScene scene;  // 8 x 4 units over 8 x 4 pixels
  // Enlarged after creation, so two sizes are in play. The scale uses the present 16 x 8, which
  // takes local (1, 0.5) to (2, 1), while the limit is still the recorded 8 x 4. Local (6, 2)
  // becomes (12, 4), a real pixel of the larger texture, but 12 exceeds 8 and the result stays.
  scene.texture->Reinitialize(16, 8);
  ASSERT_TRUE(scene.texture->SetPixel32(2, 1, {1, 2, 3, 4}).ok());
  scene.Tap({101.0f, 100.5f});  // local (1, 0.5): pixel (2, 1) of the larger texture
  EXPECT_EQ(scene.picker->Result, (RgbaColour32{1, 2, 3, 4}.ToColour()));
  const RgbaColour before = scene.picker->Result;
  scene.Tap({106.0f, 102.0f});  // (12, 4): beyond the 8 x 4 recorded at creation
  EXPECT_EQ(scene.picker->Result, before);
  EXPECT_EQ(scene.events, 2);
}

TEST(ColorPickerPickTest, TheMarkerIsPlacedAtThePointerWhateverItsParent) {
  struct Case {
    const char* name;
    Vector3D parentPosition;
    Vector3D parentScale;
    bool moves;
  };
  const Case cases[] = {
      {"moved and scaled parent", {40.0f, -20.0f, 0.0f}, {2.0f, 0.5f, 1.0f}, true},
      {"parent scaled to nothing", {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 1.0f}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PickerScene scene;
    SceneObject& holder = scene.canvasObject->CreateChild("Holder");
    holder.transform().localPosition = k.parentPosition;
    holder.transform().localScale = k.parentScale;
    SceneObject& marker = holder.CreateChild("Marker");
    marker.transform().localPosition = {3.0f, 4.0f, 5.0f};
    scene.picker->Pointer = &marker.AddComponent<UiImage>();
    scene.Tap({104.5f, 102.5f});
    EXPECT_EQ(scene.picker->Result, Pixel(4, 2)) << "the pick goes on either way";
    // With a scale of 0 along x the parent's transform has no inverse, so no local position would
    // put the marker under the pointer. It keeps its (3, 4, 5), and the colour is read as usual.
    if (k.moves) {
      const Vector3D at = marker.worldPosition();
      EXPECT_FLOAT_EQ(at.x, 104.5f);
      EXPECT_FLOAT_EQ(at.y, 102.5f);
      EXPECT_FLOAT_EQ(at.z, 0.0f);
    } else {
      EXPECT_EQ(marker.transform().localPosition, (Vector3D{3.0f, 4.0f, 5.0f}));
    }
  }
}

TEST(ColorPickerPickTest, WithoutAMarkerThePickGoesOn) {
  for (bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "marker destroyed" : "no marker");
    PickerScene scene;
    if (destroyed) {
      DestroyObject(*scene.marker);
    } else {
      scene.picker->Pointer = nullptr;
    }
    // The frame releases the destroyed object, so the picker is left with a reference to something
    // gone, not merely pending.
    scene.engine.RunFrame();
    scene.pointer().MoveTo(104.5f, 102.5f);
    scene.pointer().Press();
    scene.pointer().MoveTo(103.5f, 101.5f);
    scene.pointer().Release();
    scene.engine.RunFrame();
    EXPECT_EQ(scene.picker->Result, Pixel(3, 1));
    EXPECT_EQ(scene.events, 2) << "a drag step and the click";
  }
}

TEST(ColorPickerPickTest, AClickWithoutAnEnterDoesNothing) {
  PickerScene scene;
  // While switched off the picker misses the enter, and switching it on does not make up for it,
  // as the pointer is already over the palette. The click is ignored until the pointer leaves and
  // enters again.
  scene.picker->SetEnabled(false);
  scene.MoveTo({104.5f, 102.5f});  // the enter reaches nobody
  scene.picker->SetEnabled(true);
  scene.pointer().Press();
  scene.pointer().Release();
  scene.engine.RunFrame();
  EXPECT_EQ(scene.events, 0);
  EXPECT_EQ(scene.picker->Result, RgbaColour{});
  EXPECT_EQ(scene.MarkerAt(), (Vector2D{0.0f, 0.0f})) << "the marker stays";

  // Leaving and coming back gives the picker its enter.
  scene.MoveTo({900.0f, 450.0f});
  scene.Tap({104.5f, 102.5f});
  EXPECT_EQ(scene.events, 1);
  EXPECT_EQ(scene.picker->Result, Pixel(4, 2));
}

TEST(ColorPickerPickTest, UnreadableTextureIsReportedOnceAndKeepsTheResult) {
  testing::LogCapture log;
  PaletteSetup setup;
  setup.configure = [](ColorPicker& c) { c.IncludeAlphaChannel = false; };
  PickerScene scene(setup);
  scene.texture->SetReadable(false);
  scene.pointer().MoveTo(101.5f, 101.5f);
  scene.pointer().Press();
  // Each of these moves is a pick, so with the release the texture is tried four times. One log
  // line for four failures is the rule checked here; otherwise a drag would write one per step.
  for (float x : {102.5f, 103.5f, 104.5f}) scene.pointer().MoveTo(x, 101.5f);
  scene.pointer().Release();
  scene.engine.RunFrame();

  EXPECT_EQ(scene.picker->Result, (RgbaColour{0.0f, 0.0f, 0.0f, 1.0f})) << "the alpha rule still applies";
  EXPECT_EQ(scene.events, 4) << "three drag steps and the click";
  EXPECT_EQ(scene.MarkerAt(), (Vector2D{104.5f, 101.5f}));
  const std::vector<LogLine> lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_NE(lines[0].text.find("Color Picker: The palette texture cannot be read."), std::string::npos);
  EXPECT_NE(lines[0].text.find("'palette'"), std::string::npos) << "names the texture";
  EXPECT_EQ(lines[0].object, "Palette");

  scene.texture->SetReadable(true);
  scene.Tap({104.5f, 101.5f});
  EXPECT_EQ(scene.picker->Result, (RgbaColour{Pixel(4, 1).r, Pixel(4, 1).g, Pixel(4, 1).b, 1.0f}));
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ColorPickerDragTest, DragStepsShowTheMarkerAndTheEndHidesIt) {
  struct Case {
    const char* name;
    bool showHide;
    bool markerActiveAtFirst;
    bool activeDuringDrag;
    bool activeAfterDrag;
  };
  // With the switch on, a drag step shows the marker and the end hides it, whatever its state
  // before. With it off neither touches it, so the last two rows repeat the first state
  // throughout.
  const Case cases[] = {
      {"switch on, marker shown at first", true, true, true, false},
      {"switch on, marker hidden at first", true, false, true, false},
      {"switch off, marker shown at first", false, true, true, true},
      {"switch off, marker hidden at first", false, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PaletteSetup setup;
    setup.configure = [&](ColorPicker& c) { c.ShowHidePointerOnDragDrop = k.showHide; };
    PickerScene scene(setup);
    scene.marker->SetObjectActive(k.markerActiveAtFirst);

    scene.pointer().MoveTo(101.5f, 101.5f);
    scene.pointer().Press();
    scene.pointer().MoveTo(102.5f, 102.5f);  // a drag step over the palette: picks
    scene.engine.RunFrame();
    EXPECT_EQ(scene.marker->activeSelf(), k.activeDuringDrag);
    EXPECT_EQ(scene.picker->Result, Pixel(2, 2));
    EXPECT_EQ(scene.MarkerAt(), (Vector2D{102.5f, 102.5f}));

    // Put back to its first state, so the second drag step has to show the marker by itself;
    // otherwise the check would pass on what the first step did.
    scene.marker->SetObjectActive(k.markerActiveAtFirst);
    scene.MoveTo({300.0f, 300.0f});  // off the palette: a drag step that picks nothing
    EXPECT_EQ(scene.marker->activeSelf(), k.activeDuringDrag) << "shown also off the palette";
    EXPECT_EQ(scene.MarkerAt(), (Vector2D{102.5f, 102.5f})) << "no pick, no move";

    scene.pointer().Release();  // released off the palette: no click, only the end
    scene.engine.RunFrame();
    EXPECT_EQ(scene.marker->activeSelf(), k.activeAfterDrag);
    EXPECT_EQ(scene.picker->Result, Pixel(2, 2)) << "the end of a drag picks nothing";
    EXPECT_EQ(scene.events, 1);
  }
}

// A pick reads one pixel: warm drag steps copy no texture and allocate nothing.
TEST(ColorPickerDragTest, WarmDragStepsAllocateNothing) {
  PickerScene scene;
  scene.pointer().MoveTo(101.5f, 101.5f);
  scene.pointer().Press();
  for (int i = 0; i < 3; ++i) scene.MoveTo({102.5f + static_cast<float>(i), 102.5f});
  // Counting starts after three warm steps, which may allocate on first use. The last of the four
  // counted steps ends at local (4.5, 1.5), pixel (4, 1). The events are 3 + 4 = 7, since the
  // press adds none and nothing is released.
  testing::AllocationCounter counter;
  for (int i = 0; i < 4; ++i) scene.MoveTo({101.5f + static_cast<float>(i), 101.5f});
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(scene.picker->Result, Pixel(4, 1));
  EXPECT_EQ(scene.events, 7);
}

TEST(ColorPickerDragTest, ADragThatComesBackPicksAgainAndAClickLeavesTheMarkerAlone) {
  PickerScene scene;
  scene.marker->SetObjectActive(false);
  scene.Tap({101.5f, 101.5f});
  EXPECT_FALSE(scene.marker->activeSelf()) << "a click moves the marker but does not show it";
  EXPECT_EQ(scene.MarkerAt(), (Vector2D{101.5f, 101.5f}));

  scene.pointer().Press();
  // The step off the palette picks nothing, and the way back picks without a new press. The
  // release over the palette picks once more through the click, and the end of the drag leaves the
  // marker hidden.
  scene.pointer().MoveTo(300.0f, 300.0f);
  scene.pointer().MoveTo(106.5f, 103.5f);
  scene.pointer().Release();  // over the palette: the click, then the end
  scene.engine.RunFrame();
  EXPECT_EQ(scene.picker->Result, Pixel(6, 3));
  EXPECT_EQ(scene.events, 3) << "the tap, the step back over the palette and the click";
  EXPECT_FALSE(scene.marker->activeSelf());
}

TEST(ColorPickerCreationTest, MissingReferencesAreLoggedAndSwitchThePickerOff) {
  struct Case {
    const char* name;
    bool texture;
    bool image;
    bool storedOff;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"all there", true, true, false, {}},
      {"no texture", false, true, false, {kMissingLine}},
      {"no image", true, false, false, {kMissingLine, kNotOnImageLine}},
      {"neither", false, false, false, {kMissingLine, kNotOnImageLine}},
      {"no texture, stored switched off", false, true, true, {kMissingLine}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    testing::UiTestScene scene;
    auto texture = MakePalette(8, 4);
    SceneObject& o = scene.canvasObject->CreateChild("Palette");
    o.AddComponent<RectLayout>([](RectLayout& r) {
      r.SetPivot({0.0f, 0.0f});
      r.SetFixedSize({0.0f, 0.0f}, {8.0f, 4.0f});
      r.SetAnchoredPosition({100.0f, 100.0f});
    });
    if (k.image) o.AddComponent<UiImage>();
    int events = 0;
    // Started after the palette is set up, so it holds just what the picker's creation logs. A
    // missing image gives the general line first and then its own.
    testing::LogCapture log;
    ColorPicker& picker = o.AddComponent<ColorPicker>([&](ColorPicker& c) {
      if (k.texture) c.TextureSource = texture.get();
      c.Event.emplace();
      c.Event->AddListener([&] { ++events; });
      // Being stored as switched off does not spare the picker its check: the missing texture is
      // still logged.
      if (k.storedOff) c.SetEnabled(false);
    });
    EXPECT_EQ(log.texts(), k.lines);
    for (const LogLine& line : log.lines()) EXPECT_EQ(line.object, "") << "no line names an object";
    const bool fine = k.lines.empty();
    EXPECT_EQ(picker.enabled(), fine);

    scene.engine.pointer().MoveTo(104.5f, 102.5f);
    scene.engine.pointer().Press();
    scene.engine.pointer().Release();
    scene.engine.RunFrame();
    EXPECT_EQ(events, fine ? 1 : 0) << "a picker that switched itself off receives nothing";
  }
}

TEST(ColorPickerOperationsTest, ShowHideAndGetColor) {
  PaletteSetup setup;
  setup.configure = [](ColorPicker& c) { c.Result = {0.5f, 0.25f, 0.125f, 1.0f}; };
  PickerScene scene(setup);
  EXPECT_EQ(scene.picker->PUBLIC_GetColor(), (RgbaColour{0.5f, 0.25f, 0.125f, 1.0f})) << "the stored colour";
  scene.Tap({104.5f, 102.5f});
  EXPECT_EQ(scene.picker->PUBLIC_GetColor(), Pixel(4, 2));

  // Without an argument the call flips the state it finds in the screen, which takes the parents
  // into account. With one it sets the state, so repeating false keeps the palette hidden.
  scene.picker->PUBLIC_ShowHide();
  EXPECT_FALSE(scene.palette->activeSelf());
  scene.picker->PUBLIC_ShowHide();  // operations still work on a hidden picker
  EXPECT_TRUE(scene.palette->activeSelf());
  scene.picker->PUBLIC_ShowHide(false);
  EXPECT_FALSE(scene.palette->activeSelf());
  scene.picker->PUBLIC_ShowHide(false);
  EXPECT_FALSE(scene.palette->activeSelf());
  scene.picker->PUBLIC_ShowHide(true);
  EXPECT_TRUE(scene.palette->activeSelf());

  // Under a hidden parent the picker is never active in the screen, so every call shows it.
  scene.canvasObject->SetObjectActive(false);
  for (int i = 0; i < 3; ++i) {
    scene.picker->PUBLIC_ShowHide();
    EXPECT_TRUE(scene.palette->activeSelf()) << i;
  }
}

TEST(ColorPickerOperationsTest, HiddenPickerReceivesNoPointer) {
  PickerScene scene;
  scene.picker->PUBLIC_ShowHide(false);
  scene.Tap({104.5f, 102.5f});
  EXPECT_EQ(scene.events, 0);
  scene.picker->PUBLIC_ShowHide(true);
  // The pointer already rests over the palette from the first tap, which reached nobody. It is
  // moved away first so that the picker, shown again, gets an enter before the click.
  scene.MoveTo({900.0f, 450.0f});
  scene.Tap({104.5f, 102.5f});
  EXPECT_EQ(scene.events, 1);
}

TEST(ColorPickerOperationsTest, PublishesItsSettingsAndResult) {
  PickerScene scene;
  const ReflectedField* result = FindPublicField(*scene.picker, "Result");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->declaredType(), FieldType::Colour);
  const RgbaColour colour{0.2f, 0.4f, 0.6f, 0.8f};
  // Written through the published field and read back by PUBLIC_GetColor, so both work on the same
  // Result: a colour stored by name is returned as a picked one would be.
  ASSERT_TRUE(result->Write(*scene.picker, colour));
  EXPECT_EQ(scene.picker->PUBLIC_GetColor(), colour);

  EXPECT_EQ(FindPublicField(*scene.picker, "IncludeAlphaChannel")->helpText(),
            "Include alpha channel of the picked color");
  EXPECT_EQ(FindPublicField(*scene.picker, "ShowHidePointerOnDragDrop")->helpText(),
            "Hide pointer graphics on drop");
  EXPECT_EQ(TypeOf(FindPublicField(*scene.picker, "TextureSource")->Read(*scene.picker)),
            FieldType::Reference);
  // These names must not be found. The last differs from the published Result in its first letter
  // alone, so the lookup has to respect letter case.
  for (const char* hidden : {"Texture_Image", "TextureSize", "cursorEnter", "result"}) {
    EXPECT_EQ(FindPublicField(*scene.picker, hidden), nullptr) << hidden;
  }
}

}  // namespace
}  // namespace quillora
