#pragma once

#include <memory>
#include <utility>

#include "desktop/ads/sdk_thread.h"
#include "desktop/ads/simulated_ad_network.h"
#include "desktop/ads/simulated_consent_module.h"

namespace quillora {

// The simulated ads SDK and its consent module answering on one SDK thread, as the real pair does. Pass
// `network` and `consent` to the engine; the thread stops and is joined when the last of the three goes.
struct SimulatedAds {
  std::shared_ptr<SdkThread> thread;
  std::shared_ptr<SimulatedAdNetwork> network;
  std::shared_ptr<SimulatedConsentModule> consent;

  explicit SimulatedAds(SimulatedAdNetwork::Options networkOptions = {},
                        SimulatedConsentModule::Script consentScript = {})
      : thread(std::make_shared<SdkThread>()),
        network(std::make_shared<SimulatedAdNetwork>(thread, std::move(networkOptions))),
        consent(std::make_shared<SimulatedConsentModule>(thread, std::move(consentScript))) {}

  // Waits until every answer due so far, and whatever those answers set off, has been delivered.
  void Settle() const { thread->WaitForIdle(); }
};

}  // namespace quillora
