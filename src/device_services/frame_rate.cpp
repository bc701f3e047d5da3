/*
 * Requests 60 frames per second on creation and again at start, where it also switches 2D and 3D
 * physics to script-driven simulation.
 */
#include "device_services/frame_rate.h"

#include "platform/application.h"
#include "platform/engine_context.h"

namespace {
constexpr int kTargetFrameRate = 60;
}

void FrameRate::OnCreate() {
  engine().SetTargetFrameRate(kTargetFrameRate);
}

void FrameRate::OnStart() {
  engine().application().SetPhysics2DSimulationMode(quillora::PhysicsSimulationMode::Script);
  engine().application().SetPhysics3DSimulationMode(quillora::PhysicsSimulationMode::Script);
  engine().SetTargetFrameRate(kTargetFrameRate);
}
