// The Quillora program. Until the screens exist it runs a short headless session and says what happened:
// the engine core (components coming to life on a screen, frames, work handed to the main thread from
// other threads, a screen change), then a typed text laid out with real fonts and warped by the text
// effects, printed as the corners of each letter.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

#include "desktop/desktop_alert_dialogs.h"
#include "desktop/desktop_calendar.h"
#include "desktop/desktop_gallery.h"
#include "device_services/save_to_gallery.h"
#include "engine/media/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "file_output.h"
#include "headless_tour.h"
#include "image_deformation/deformable_image.h"
#include "image_deformation/ripple_deformer_ui.h"
#include "image_deformation/twirl_deformer_ui.h"
#include "platform/image_texture.h"
#include "platform/log.h"
#include "platform/rect_layout.h"
#include "platform/rich_text_label.h"
#include "platform/scene_object.h"
#include "platform/sprite.h"
#include "text_effects/circular_text_warp.h"
#include "text_effects/inclination_text.h"
#include "text_effects/tattoo_effect_up.h"

namespace {

using namespace quillora;

// Reports its hooks, so the run shows the lifecycle the engine drives.
class Announcer final : public ScriptComponent {
 protected:
  void OnCreate() override { LogInfo(fmt::format("{}: created", sceneObject().name())); }
  void OnEnable() override { LogInfo(fmt::format("{}: enabled", sceneObject().name())); }
  void OnStart() override {
    LogInfo(fmt::format("{}: started at frame {}", sceneObject().name(), engine().frameCount()));
  }
  void OnFrame() override { ++frames_; }
  void OnDisable() override {
    LogInfo(fmt::format("{}: disabled after {} frames", sceneObject().name(), frames_));
  }
  void OnDestroy() override { LogInfo(fmt::format("{}: destroyed", sceneObject().name())); }

 private:
  int frames_ = 0;
};

RichTextLabel& AddLabel(Screen& screen, const char* name, const std::string& text, float height,
                        Vector2D at) {
  SceneObject& object = screen.CreateObject(name);
  object.transform().localPosition = {at.x, at.y, 0.0f};
  object.AddComponent<RectLayout>([&](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {800.0f, height}); });
  return object.AddComponent<RichTextLabel>([&](RichTextLabel& l) {
    l.SetText(text);
    l.SetAlignment(TextAlignment::Centre);
  });
}

void PrintLetters(const RichTextLabel& label) {
  const TextGeometry& g = label.textGeometry();
  fmt::print("{}: {} characters; corners of each letter (bottom-left, top-left, top-right, bottom-right)\n",
             label.sceneObject().name(), g.characterCount);
  for (const CharacterRecord& c : g.characters) {
    if (!c.visible) continue;
    const std::vector<Vector3D>& p = g.subMeshes[static_cast<std::size_t>(c.subMeshIndex)].mesh.positions;
    const auto v = static_cast<std::size_t>(c.vertexIndex);
    fmt::print("  U+{:04X}", static_cast<std::uint32_t>(c.character));
    for (std::size_t j = 0; j < 4; ++j) fmt::print("  ({:8.2f}, {:8.2f})", p[v + j].x, p[v + j].y);
    fmt::print("\n");
  }
}

// A checkerboard drawn as a 24 x 24 grid, twirled by 1.5 radians at its centre and rippled.
void AddDeformedPicture(Screen& screen, std::shared_ptr<Sprite>& keep) {
  auto texture = std::make_shared<ImageTexture>(64, 64, "Checkerboard");
  for (std::int32_t y = 0; y < 64; ++y) {
    for (std::int32_t x = 0; x < 64; ++x) {
      const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
      texture->SetPixel32(x, y, dark ? RgbaColour32{40, 60, 120, 255} : RgbaColour32{235, 200, 90, 255});
    }
  }
  texture->Apply();
  auto sprite = Sprite::FromTexture(texture);
  if (!sprite) {
    LogError(sprite.error().message);
    return;
  }
  keep = sprite.value();  // the screen keeps its sprites; the image only refers to them
  SceneObject& object = screen.CreateObject("Twirled and rippled picture");
  object.transform().localPosition = {230.0f, 150.0f, 0.0f};
  object.AddComponent<RectLayout>([](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {220.0f, 220.0f}); });
  object.AddComponent<DeformableImage>([&](DeformableImage& image) {
    image.sprite(keep.get());
    image.xDivisions(24);
    image.yDivisions(24);
  });
  object.AddComponent<TwirlDeformerUI>([](TwirlDeformerUI& twirl) {
    twirl.LoadStoredValues({.m_twirlRadius = 100.0f, .m_twirlAngle = 15.0f});
  });
  object.AddComponent<RippleDeformerUI>([](RippleDeformerUI& ripple) {
    ripple.LoadStoredValues(
        {.m_rippleAmplitude = 4.0f, .m_rippleFrequency = 0.15f, .m_rippleRadius = 110.0f});
  });
}

// Saves the design the way the app does: the picture goes to the gallery's "Logos" album under the local
// date and time, and a dialog confirms it (answered here with its one button).
void SaveToTheGallery(Engine& engine, const std::shared_ptr<ImageTexture>& design, DesktopGallery& gallery,
                      DesktopAlertDialogs& dialogs) {
  SaveToGallery& saver = engine.screen().CreateObject("Save button").AddComponent<SaveToGallery>();
  saver.Picture = design.get();
  dialogs.ScriptAnswer(0);
  saver.SavePicToGallery();
  gallery.WaitForIdle();  // the file is written off the main thread
  engine.RunFrames(2);    // the gallery answers late in a frame; the dialog's button in the next
  for (const ShownAlertDialog& dialog : dialogs.shown())
    LogInfo(fmt::format("dialog: \"{}\"", dialog.message));
  for (const std::filesystem::path& file : gallery.saved()) LogInfo(fmt::format("saved '{}'", file.string()));
}

// One text, three effects, each on its own label, and a deformed picture; printed, drawn into a PNG when
// `picture` is named, and saved into the gallery under `galleryFolder` when that is named.
void RunTextEffects(const std::string& text, const std::filesystem::path& picture,
                    const std::filesystem::path& galleryFolder) {
  auto gallery = std::make_shared<DesktopGallery>(galleryFolder);
  auto dialogs = std::make_shared<DesktopAlertDialogs>();
  EngineOptions options;
  options.calendar = std::make_shared<DesktopCalendar>(nullptr, "en_US");
  options.gallery = gallery;
  options.alertDialogs = dialogs;
  Engine engine(options);
  Screen& screen = engine.screen();
  std::shared_ptr<Sprite> checkerboard;
  AddDeformedPicture(screen, checkerboard);
  // One line high for the circle, so that the letters' bottoms sit near the label's y = 0 and end on
  // the circle itself.
  RichTextLabel& circled = AddLabel(screen, "Around a circle of radius 100", text, 44.0f, {230.0f, 300.0f});
  circled.sceneObject().AddComponent<Dralune::CircularTextWarp>([](Dralune::CircularTextWarp& c) {
    c.LoadStoredValues({false, 0.0f, 100.0f});
  });
  RichTextLabel& inclined = AddLabel(screen, "Magnified, waved and arched", text, 200.0f, {720.0f, 480.0f});
  inclined.sceneObject().AddComponent<InclinationText>([](InclinationText& t) {
    t.magnificationAmount = 1.4f;
    t.magnificationRadius = 300.0f;
    t.curveIntensity = 60.0f;
    t.maxRotationAngle = 20.0f;
    t.Magnitute = 8.0f;
  });
  RichTextLabel& arched = AddLabel(screen, "Arch-shaped", text, 44.0f, {720.0f, 160.0f});
  screen.CreateObject("Arch").AddComponent<TattooEffectUp>([&](TattooEffectUp& t) {
    t.textComponent = &arched;
    t.Curve = 2.0f;
    t.Curve2 = 1.5f;
  });
  inclined.SetCornerColours({RgbaColour{0.9f, 0.2f, 0.3f, 1.0f}, RgbaColour{0.3f, 0.2f, 0.9f, 1.0f},
                             RgbaColour{0.9f, 0.5f, 0.1f, 1.0f}, RgbaColour{0.2f, 0.6f, 0.3f, 1.0f}});
  circled.SetColour({0.1f, 0.4f, 0.2f, 1.0f});
  arched.SetColour({0.2f, 0.2f, 0.3f, 1.0f});
  engine.RunFrames(2);
  for (const RichTextLabel* label : {&circled, &inclined, &arched}) PrintLetters(*label);
  if (picture.empty() && galleryFolder.empty()) return;

  Renderer renderer;
  auto shot = renderer.Capture(engine, 1080, 640, RgbaColour{0.97f, 0.96f, 0.92f, 1.0f});
  if (!shot) {
    LogError(shot.error().message);
    return;
  }
  if (!picture.empty()) {
    auto png = EncodePng(*shot.value());
    if (!png) {
      LogError(png.error().message);
      return;
    }
    if (WriteFileWhole(picture, *png))
      LogInfo(fmt::format("drew the warped text into '{}'", picture.string()));
  }
  if (!galleryFolder.empty()) SaveToTheGallery(engine, shot.value(), *gallery, *dialogs);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Quillora: decorative text design, headless"};
  int frames = 5;
  int threads = 4;
  std::string text = "Quillora";
  std::string picture = "out/quillora-effects.png";
  std::string galleryFolder = "out/gallery";
  cli.add_option("--frames", frames, "Frames to run on each screen")->check(CLI::Range(1, 100000));
  cli.add_option("--threads", threads, "Worker threads that post to the main thread")
      ->check(CLI::Range(0, 64));
  cli.add_option("--text", text, "Text to warp");
  cli.add_option("--picture", picture, "PNG file to draw the warped text into; empty for none");
  cli.add_option("--gallery", galleryFolder,
                 "Folder of the photo gallery to save the design into; empty for none");
  HeadlessTourOptions tour;
  cli.add_option(
      "--screens", tour.pictures,
      "Folder for the pictures of the app's screens, as a scripted visit shows them; empty for none");
  cli.add_option("--share-outbox", tour.shareOutbox, "Folder the scripted visit shares into");
  CLI11_PARSE(cli, argc, argv);

  Engine engine;
  engine.RegisterScreen("Menu Showcase", [](Screen& screen) {
    SceneObject& canvas = screen.CreateObject("Canvas");
    canvas.AddComponent<Announcer>();
    SceneObject& title = canvas.CreateChild("Title");
    title.AddComponent<Announcer>();
    SceneObject& hidden = canvas.CreateChild("Hidden panel");
    hidden.SetObjectActive(false);
    hidden.AddComponent<Announcer>();  // comes to life only when the panel is shown
  });
  engine.RegisterScreen("Editor",
                        [](Screen& screen) { screen.CreateObject("Editor").AddComponent<Announcer>(); });

  engine.LoadScreenNow("Menu Showcase");
  engine.RunFrames(frames);

  std::atomic<int> delivered{0};
  std::vector<std::jthread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&engine, &delivered] {
      for (int i = 0; i < 100; ++i) engine.mainThread().Post([&delivered] { ++delivered; });
    });
  }
  workers.clear();  // joins
  engine.RunFrame();
  LogInfo(fmt::format("main thread ran {} tasks posted from {} threads", delivered.load(), threads));

  engine.screen().Find("Canvas/Hidden panel")->SetObjectActive(true);
  engine.RunFrames(frames);
  engine.LoadScreen("Editor");
  engine.RunFrame();
  LogInfo(fmt::format("now on screen '{}' after {} frames", engine.currentScreenName(), engine.frameCount()));
  engine.LoadScreen("No such screen");
  engine.RunFrame();

  RunTextEffects(text, picture, galleryFolder);
  if (tour.pictures.empty()) return 0;
  tour.gallery =
      galleryFolder.empty() ? std::filesystem::path("out/gallery") : std::filesystem::path(galleryFolder);
  return RunHeadlessTour(tour);
}
