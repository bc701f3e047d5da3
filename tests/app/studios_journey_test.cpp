// Journeys through the wave, arch and picture studios.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/reference_picture.h"
#include "engine/media/image_codec.h"
#include "image_deformation/deformable_image.h"
#include "image_deformation/lens_deformer_ui.h"
#include "image_deformation/twirl_deformer_ui.h"
#include "platform/sprite.h"
#include "text_effects/inclination_text.h"
#include "text_effects/tattoo_effect_up.h"

namespace quillora::testing {
namespace {

class Studio : public AppJourney {
 protected:
  // Starts the app as well, so a test calls this once and first. A failed ASSERT leaves only this
  // helper.
  void Open(std::string_view entry, std::string_view screen) {
    host.Start();
    Tap(entry);
    ASSERT_EQ(host.screenName(), screen);
  }
  // Saves the design and waits for the gallery's answer and the dialog.
  std::filesystem::path SaveDesign() {
    // The checks are EXPECTs because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value. If nothing was saved the path comes back empty, and the caller's loading of
    // the picture fails. The count of 1 allows one save per test, and the dialog stays open.
    Tap("Canvas/Save");
    EXPECT_TRUE(FramesUntil([&] { return host.dialogs().openCount() == 1; }));
    EXPECT_EQ(host.gallery().saved().size(), 1u);
    return host.gallery().saved().empty() ? std::filesystem::path() : host.gallery().saved().front();
  }
};

TEST_F(Studio, TheMovingWaveFollowsTheClockAndStandsStillWhenStopped) {
  Open("Canvas/Open wave studio", screens::kWaveStudio);
  InclinationText& wave = *DesignText().sceneObject().FindComponent<InclinationText>();
  // A whole second passes with the switch off, so a wave that ran from the start would show here.
  frameClock->Advance(1.0);
  host.Settle();
  EXPECT_EQ(wave.Progress, 0.0f) << "still until the user starts it";
  Tap("Canvas/Effect panel/Moving wave");
  // Moving the clock does nothing by itself; Settle runs the frames in which the wave can read the
  // new time.
  frameClock->Advance(0.5);
  host.Settle();
  const float moved = wave.Progress;
  EXPECT_GT(moved, 0.0f);
  Tap("Canvas/Effect panel/Moving wave");
  // Read again after the tap, as the wave may have moved since the last reading; from here on it
  // must not change at all.
  const float stopped = wave.Progress;
  frameClock->Advance(0.5);
  host.Settle();
  EXPECT_EQ(wave.Progress, stopped);
}

TEST_F(Studio, TheWaveControlsSetTheEffectsFields) {
  Open("Canvas/Open wave studio", screens::kWaveStudio);
  InclinationText& wave = *DesignText().sceneObject().FindComponent<InclinationText>();
  // The starting value is kept to show that the slider changed the field, and that 1.8 was not its
  // value already.
  const float magnify = wave.magnificationAmount;
  ASSERT_TRUE(host.SetSlider("Canvas/Effect panel/Magnify", 1.8f));
  EXPECT_NE(wave.magnificationAmount, magnify);
  EXPECT_NEAR(wave.magnificationAmount, 1.8f, 1e-5f);
  ASSERT_TRUE(host.SetSlider("Canvas/Effect panel/Line shift", -60.0f));
  EXPECT_EQ(wave.secondlinedistance, -60.0f);
  ASSERT_TRUE(host.SetSlider("Canvas/Effect panel/End letters", 22.0f));
  // One slider sets both end scales, and the inner pair must still step down from FTwoScale to
  // FThreeScale.
  EXPECT_EQ(wave.FScale, 22.0f);
  EXPECT_EQ(wave.LScale, 22.0f);
  EXPECT_GT(wave.FTwoScale, wave.FThreeScale);
  Tap("Canvas/Effect panel/Arc downward");
  EXPECT_EQ(wave.curveDirection, InclinationText::CurveDirection::Downward);
}

TEST_F(Studio, ExactlyOneArchIsOnAtATime) {
  Open("Canvas/Open arch studio", screens::kArchStudio);
  // The search must also return disabled components, since three arches are expected while one is
  // on. Their order matters too, as the checks below go by position.
  std::vector<TattooEffectUp*> arches;
  host.Find("Canvas/Design/Arches")->FindComponents(arches);
  ASSERT_EQ(arches.size(), 3u);
  auto on = [&] {
    std::vector<bool> states;
    for (TattooEffectUp* a : arches) states.push_back(a->enabled());
    return states;
  };
  // Comparing the whole vector proves that one arch is on and the other two are off. After
  // "Bridge" the first must be off and the third on.
  EXPECT_EQ(on(), (std::vector<bool>{true, false, false}));
  Tap("Canvas/Effect panel/Bridge");
  EXPECT_EQ(on(), (std::vector<bool>{false, false, true}));
  // The arches that are off must point at the same text too, or switching to one would bend
  // nothing.
  for (TattooEffectUp* a : arches) EXPECT_TRUE(a->textComponent.Is(&DesignText()));
}

TEST_F(Studio, ABentPictureIsSavedAsTheDesignShowedIt) {
  Open("Canvas/Open picture studio", screens::kPictureStudio);
  SceneObject& bent = *host.Find("Canvas/Design/Bent picture");
  Tap("Canvas/Effect panel/Lens");
  EXPECT_TRUE(bent.FindComponent<LensDeformerUI>()->enabled());
  ASSERT_TRUE(host.SetSlider("Canvas/Effect panel/Twirl turn", 20.0f));
  EXPECT_EQ(bent.FindComponent<TwirlDeformerUI>()->TwirlAngle(), 20.0f);
  const std::filesystem::path saved = SaveDesign();
  ImageTexture picture;
  ASSERT_TRUE(LoadImageFile(saved, picture));
  // The lens and the twirl are both in this picture, so the reference must be made anew when
  // either one's drawing changes.
  EXPECT_TRUE(MatchesReference(picture, "bent-picture"));
}

TEST_F(Studio, AGalleryPictureIsBentInPlaceOfTheShippedOne) {
  Open("Canvas/Open picture studio", screens::kPictureStudio);
  const std::filesystem::path photo = folder.path() / "photo.png";
  ImageTexture square(64, 64, "photo");
  // Red is x * 4, so it runs from 0 to 63 * 4 = 252 and fits a byte; a 65th column would wrap to
  // 0.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) square.SetPixel32(x, y, {static_cast<std::uint8_t>(x * 4), 90, 160, 255});
  auto png = EncodePng(square);
  ASSERT_TRUE(png);
  // The temporary stream closes at the end of the statement, so the whole file is on disk before
  // the gallery offers it.
  std::ofstream(photo, std::ios::binary)
      .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  host.gallery().ScriptSelection({photo});
  Tap("Canvas/Tab Picture");
  Tap("Canvas/Picture panel/Add picture");
  DeformableImage& image = *host.Find("Canvas/Design/Bent picture")->FindComponent<DeformableImage>();
  // A sprite that is not null could still be the picture shown before; the width of 64 tells that
  // the new one has come.
  ASSERT_TRUE(FramesUntil([&] { return image.sprite() && image.sprite()->texture()->width() == 64; }));
  EXPECT_EQ(image.sprite()->texture()->height(), 64);
}

}  // namespace
}  // namespace quillora::testing
