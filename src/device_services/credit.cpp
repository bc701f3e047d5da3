/*
 * Asks for 60 frames per second at start and passes the fixed credits address to the application
 * on openurl.
 */
#include "device_services/credit.h"

#include "platform/application.h"
#include "platform/engine_context.h"

namespace Tarvelin {

void Credit::OnStart() {
  engine().SetTargetFrameRate(60);
}

void Credit::openurl() {
  engine().application().OpenUrl(kCreditsLink);
}

}  // namespace Tarvelin
