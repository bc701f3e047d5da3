/*
 * Numbers the vibration presets, declares the interface that plays one, and turns a preset into
 * its name.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace quillora {

// The fixed underlying type lets any 32-bit number be cast to a preset, so a value such as 42 is
// legal yet matches no enumerator.
enum class HapticPreset : std::int32_t {
  None = -1,
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
};

// "RigidImpact", or "unknown" for a number that names no preset.
std::string_view HapticPresetName(HapticPreset preset);

// The device's vibration motor. Nothing is reported back.
class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void PlayPreset(HapticPreset preset) = 0;
};

// The views point at string literals, so they stay valid for the whole run.
inline std::string_view HapticPresetName(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::None:
      return "None";
    case HapticPreset::Selection:
      return "Selection";
    case HapticPreset::Success:
      return "Success";
    case HapticPreset::Warning:
      return "Warning";
    case HapticPreset::Failure:
      return "Failure";
    case HapticPreset::LightImpact:
      return "LightImpact";
    case HapticPreset::MediumImpact:
      return "MediumImpact";
    case HapticPreset::HeavyImpact:
      return "HeavyImpact";
    case HapticPreset::RigidImpact:
      return "RigidImpact";
    case HapticPreset::SoftImpact:
      return "SoftImpact";
  }
  // Reached by numbers such as 42 or -2; without a default label, compilers can warn when a new
  // preset lacks its case.
  return "unknown";
}

}  // namespace quillora
