/*
 * Creates the offline video and interstitial services, registers each under its abstract
 * interface, and gives the same two objects to the card overlay, so both sides work on one state.
 */
#include "platform/ads/AdCardOverlay.h"
#include "platform/ads/AdsSetup.h"
#include "platform/ads/OfflineInterstitials.h"
#include "platform/ads/OfflineVideoAds.h"
#include "platform/engine/runtime/Engine.h"

namespace dune {

void installOfflineAds(Engine& engine, AdsMode mode) {
    auto video = std::make_shared<OfflineVideoAds>(mode);
    auto interstitials = std::make_shared<OfflineInterstitials>(mode);
    engine.services().set<VideoAdService>(video);
    engine.services().set<InterstitialNetwork>(interstitials);
    engine.addSystem(std::make_unique<AdCardOverlay>(video, interstitials));
}

}  // namespace dune
