#include "device_services/review_prompt.h"

#include "platform/engine_context.h"
#include "platform/log.h"
#include "platform/review_prompt.h"

void ReviewPrompt::Rate() {
  // The store decides whether a prompt appears; the request is worth a line either way.
  engine().storeReview().RequestReview(/*skipConfirmation=*/true);
  quillora::LogInfo("Store review prompt requested.");
}
