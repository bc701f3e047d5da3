#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/ads/simulated_ads.h"
#include "desktop/desktop_alert_dialogs.h"
#include "desktop/desktop_file_picker.h"
#include "desktop/desktop_gallery.h"
#include "desktop/desktop_share_sheets.h"
#include "desktop/window/service_panels.h"
#include "device_services/device_fixture.h"
#include "engine/scene/engine.h"
#include "platform/pointer_input.h"
#include "support/log_capture.h"

namespace quillora::testing {

// A component that shows dialogs and asks services, as the system's components do.
class Asker : public ScriptComponent {};

// An app engine with the services a person answers, and the platform's panels over them.
class PanelsTest : public ::testing::Test {
 protected:
  PanelsTest() {
    gallery->SetPersonAnswers(true);
    shareSheets->SetPersonAnswers(true);
    std::filesystem::create_directories(fonts());
  }

  std::filesystem::path fonts() const { return folder.path() / "fonts"; }
  std::filesystem::path shares() const { return folder.path() / "shares"; }

  PanelServices Services() {
    PanelServices s;
    s.dialogs = dialogs.get();
    s.gallery = gallery.get();
    s.filePicker = filePicker.get();
    s.shareSheets = shareSheets.get();
    s.ads = ads.network.get();
    s.clipboard = [this](std::string_view text) {
      clipboard = text;
      return true;
    };
    s.fontFolders = {fonts()};
    s.shareFolders = {{"Shares", shares()}};
    return s;
  }

  EngineOptions Options() {
    EngineOptions options;
    options.alertDialogs = dialogs;
    options.gallery = gallery;
    options.filePicker = filePicker;
    options.shareSheets = shareSheets;
    options.ads = ads.network;
    options.consent = ads.consent;
    return options;
  }

  // The panels see what the services hold, as a frame of the window would.
  void Frame() {
    app.RunFrame();
    panels.Update();
  }

  // Presses and releases the pointer on the button showing `label`, then lets the press take effect:
  // the panels' frame that delivers the click and acts on it, and the app's frame that gets the
  // service's answer.
  ::testing::AssertionResult Tap(std::string_view label) {
    const auto centre = panels.ButtonCentre(label);
    if (!centre) {
      std::string shown;
      for (const std::string& l : panels.ButtonLabels()) shown += " '" + l + "'";
      return ::testing::AssertionFailure() << "no button '" << label << "'; shown:" << shown;
    }
    PointerInput& pointer = panels.pointer();
    pointer.MoveTo(*centre);
    pointer.Press();
    pointer.Release();
    panels.Update();
    Frame();
    return ::testing::AssertionSuccess();
  }

  LogCapture log;
  TempFolder folder;
  std::shared_ptr<DesktopAlertDialogs> dialogs = std::make_shared<DesktopAlertDialogs>();
  std::shared_ptr<DesktopGallery> gallery = std::make_shared<DesktopGallery>(folder.path() / "gallery");
  std::shared_ptr<DesktopFilePicker> filePicker = std::make_shared<DesktopFilePicker>();
  std::shared_ptr<DesktopShareSheets> shareSheets =
      std::make_shared<DesktopShareSheets>(folder.path() / "outbox");
  SimulatedAds ads;
  std::string clipboard;
  Engine app{Options()};
  ServicePanels panels{Services(), 1080, 1920};
};

}  // namespace quillora::testing
