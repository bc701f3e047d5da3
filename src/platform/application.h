#pragma once

#include <cstdint>
#include <string_view>

namespace quillora {

// How a physics simulation is stepped.
enum class PhysicsSimulationMode : std::int32_t {
  FixedUpdate = 0,  // by the platform, at a fixed step
  Update = 1,       // by the platform, once per frame
  Script = 2,       // not by the platform: only when code asks
};

// App-wide settings and the way out to other apps. The target frame rate and loading a screen by name
// (in single mode: the named screen replaces the open one) are the engine's own (EngineContext).
class Application {
 public:
  virtual ~Application() = default;

  virtual PhysicsSimulationMode physics2DSimulationMode() const = 0;
  virtual void SetPhysics2DSimulationMode(PhysicsSimulationMode mode) = 0;
  virtual PhysicsSimulationMode physics3DSimulationMode() const = 0;
  virtual void SetPhysics3DSimulationMode(PhysicsSimulationMode mode) = 0;

  // Opens a web address in the system's browser. Nothing is reported back.
  virtual void OpenUrl(std::string_view address) = 0;
};

}  // namespace quillora
