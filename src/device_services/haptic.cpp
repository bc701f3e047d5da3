/*
 * Plays the rigid impact preset once per HitIT call.
 */
#include "device_services/haptic.h"

#include "platform/engine_context.h"
#include "platform/haptics.h"

void Haptic::HitIT() {
  engine().haptics().PlayPreset(quillora::HapticPreset::RigidImpact);
}
