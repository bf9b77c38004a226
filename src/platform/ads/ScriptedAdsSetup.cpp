/*
 * Registers each scripted ad service twice, under its abstract interface and under its concrete
 * type. Both entries share one object, so readiness or callbacks scripted through one show through
 * the other.
 */
#include "platform/ads/AdsSetup.h"
#include "platform/ads/ScriptedInterstitials.h"
#include "platform/ads/ScriptedVideoAds.h"
#include "platform/engine/runtime/Engine.h"

namespace dune {

void installScriptedAds(Engine& engine) {
    auto video = std::make_shared<ScriptedVideoAds>(engine);
    engine.services().set<VideoAdService>(video);
    engine.services().set<ScriptedVideoAds>(video);
    auto interstitials = std::make_shared<ScriptedInterstitials>(engine);
    engine.services().set<InterstitialNetwork>(interstitials);
    engine.services().set<ScriptedInterstitials>(interstitials);
}

}  // namespace dune
