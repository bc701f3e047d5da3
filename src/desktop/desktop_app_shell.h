#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/application.h"
#include "platform/haptics.h"
#include "platform/review_prompt.h"

namespace quillora {

// The log's own escape (EscapeLogText). The log escapes every line it writes, so a service needs this
// no more; the gallery's lines still call it, harmlessly, as escaping twice changes nothing.
std::string PrintableForLog(std::string_view text);

// The application on the desktop. Physics modes are kept as settings (this engine has no physics of its
// own). Web addresses are recorded and logged, never launched: nothing built from an address ever reaches
// a shell or another program.
class DesktopApplication final : public Application {
 public:
  PhysicsSimulationMode physics2DSimulationMode() const override;
  void SetPhysics2DSimulationMode(PhysicsSimulationMode mode) override;
  PhysicsSimulationMode physics3DSimulationMode() const override;
  void SetPhysics3DSimulationMode(PhysicsSimulationMode mode) override;
  void OpenUrl(std::string_view address) override;

  std::vector<std::string> openedUrls() const;

 private:
  mutable std::mutex mutex_;
  PhysicsSimulationMode mode2D_ = PhysicsSimulationMode::FixedUpdate;
  PhysicsSimulationMode mode3D_ = PhysicsSimulationMode::FixedUpdate;
  std::vector<std::string> openedUrls_;
};

// A desktop has no vibration motor: the presets asked for are recorded and logged.
class DesktopHaptics final : public Haptics {
 public:
  void PlayPreset(HapticPreset preset) override;
  std::vector<HapticPreset> played() const;

 private:
  mutable std::mutex mutex_;
  std::vector<HapticPreset> played_;
};

// A desktop has no store: review requests are recorded (their skip-confirmation flag) and logged.
class DesktopStoreReview final : public StoreReviewPrompt {
 public:
  void RequestReview(bool skipConfirmation) override;
  std::vector<bool> requests() const;

 private:
  mutable std::mutex mutex_;
  std::vector<bool> requests_;
};

}  // namespace quillora
