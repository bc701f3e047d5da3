#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/ads/simulated_ads.h"
#include "desktop/desktop_calendar.h"
#include "engine/scene/engine.h"
#include "platform/scene_object.h"
#include "shared/local_date_time.h"
#include "support/log_capture.h"

namespace quillora::testing {

inline LocalDateTime AdsAt(int year, int month, int day, int hour, int minute, int second) {
  return *LocalDateTime::FromFields(year, month, day, hour, minute, second);
}

// An engine with the simulated ads SDK and consent module on their SDK thread, and a fixed local clock.
// The log is captured from the start and outlives everything else.
class AdsTest : public ::testing::Test {
 protected:
  explicit AdsTest(SimulatedAdNetwork::Options networkOptions = {},
                   SimulatedConsentModule::Script script = {})
      : ads(std::move(networkOptions), std::move(script)), engine(MakeOptions()) {}

  EngineOptions MakeOptions() {
    EngineOptions options;
    options.calendar = calendar;
    options.ads = ads.network;
    options.consent = ads.consent;
    return options;
  }

  // Starts the ads SDK and waits for its answer, as the consent pass does before the screens ask for ads.
  void StartSdk() {
    network.Start({});
    ads.Settle();
    log.clear();
  }

  SceneObject& Object(std::string name = "Ads") { return engine.screen().CreateObject(std::move(name)); }

  // Runs frames until the SDK thread has nothing left to do and everything it handed to the main thread
  // has run.
  void Settle() {
    for (int i = 0; i < 20; ++i) {
      ads.Settle();
      engine.RunFrame();
      if (ads.thread->idle() && engine.mainThread().pending() == 0) return;
    }
    ADD_FAILURE() << "the SDK and the main thread did not settle";
  }

  // The components' lines so far, in text form, without the simulated SDK's own; then forgets them.
  std::vector<std::string> TakeLines() {
    std::vector<std::string> out;
    for (const std::string& text : log.texts()) {
      if (text.find("] Ads SDK: ") == std::string::npos &&
          text.find("] Consent module: ") == std::string::npos) {
        out.push_back(text);
      }
    }
    log.clear();
    return out;
  }

  // Runs `call` while the SDK thread holds back every answer: whatever `call` reads or checks on the main
  // thread comes before anything the SDK could answer, however the threads are scheduled.
  template <class Call>
  void WithAnswersHeld(Call call) {
    ads.thread->Pause();
    call();
    ads.thread->Resume();
  }

  // The lines `call` writes itself, on the main thread, before the SDK can answer anything it asked.
  template <class Call>
  std::vector<std::string> LinesOf(Call call) {
    std::vector<std::string> lines;
    WithAnswersHeld([&] {
      call();
      lines = TakeLines();
    });
    return lines;
  }

  LogCapture log;
  std::shared_ptr<FixedLocalClock> localClock =
      std::make_shared<FixedLocalClock>(AdsAt(2026, 12, 30, 9, 0, 0));
  std::shared_ptr<DesktopCalendar> calendar = std::make_shared<DesktopCalendar>(localClock, "en_US");
  SimulatedAds ads;
  SimulatedAdNetwork& network = *ads.network;
  SimulatedConsentModule& consent = *ads.consent;
  Engine engine;
};

}  // namespace quillora::testing
