/*
 * Implements the application, haptics and store review services by remembering what was asked for
 * instead of acting on it. Each class keeps its state under its own mutex, and the getters return
 * copies, so a caller can go through a list while new requests arrive. Requests are logged after
 * the lock is released, so writing the log does not hold up other callers.
 */
#include "desktop/desktop_app_shell.h"

#include <fmt/format.h>

#include "platform/log.h"

namespace quillora {

std::string PrintableForLog(std::string_view text) {
  return EscapeLogText(text);
}

PhysicsSimulationMode DesktopApplication::physics2DSimulationMode() const {
  std::lock_guard lock(mutex_);
  return mode2D_;
}
void DesktopApplication::SetPhysics2DSimulationMode(PhysicsSimulationMode mode) {
  std::lock_guard lock(mutex_);
  mode2D_ = mode;
}
PhysicsSimulationMode DesktopApplication::physics3DSimulationMode() const {
  std::lock_guard lock(mutex_);
  return mode3D_;
}
void DesktopApplication::SetPhysics3DSimulationMode(PhysicsSimulationMode mode) {
  std::lock_guard lock(mutex_);
  mode3D_ = mode;
}

void DesktopApplication::OpenUrl(std::string_view address) {
  {
    std::lock_guard lock(mutex_);
    // The view is copied into a string of its own, because the caller's text may be gone after the
    // call. Repeated addresses are kept, in the order of asking.
    openedUrls_.emplace_back(address);
  }
  LogInfo(
      fmt::format("Browser: asked to open '{}' (recorded; this desktop build opens no browser).", address));
}

std::vector<std::string> DesktopApplication::openedUrls() const {
  std::lock_guard lock(mutex_);
  return openedUrls_;
}

void DesktopHaptics::PlayPreset(HapticPreset preset) {
  {
    std::lock_guard lock(mutex_);
    played_.push_back(preset);
  }
  LogInfo(fmt::format("Haptics: preset {} ({}) played (recorded; a desktop has no vibration motor).",
                      HapticPresetName(preset), static_cast<int>(preset)));
}

std::vector<HapticPreset> DesktopHaptics::played() const {
  std::lock_guard lock(mutex_);
  return played_;
}

void DesktopStoreReview::RequestReview(bool skipConfirmation) {
  {
    std::lock_guard lock(mutex_);
    // One entry per request, so the list's size is also the number of prompts asked for.
    requests_.push_back(skipConfirmation);
  }
  LogInfo(
      fmt::format("Store review: prompt requested{} (recorded; a desktop has no store).",
                  skipConfirmation ? " without the in-app confirmation" : " after the in-app confirmation"));
}

std::vector<bool> DesktopStoreReview::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

}  // namespace quillora
