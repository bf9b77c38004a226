/*
 * Records and announces shows without looking at readiness, and queues those that have a result
 * callback until deliverOldest() answers them, first in, first out.
 */
#include "platform/ads/ScriptedVideoAds.h"

#include <nlohmann/json.hpp>

#include "platform/engine/runtime/Engine.h"

namespace dune {

bool ScriptedVideoAds::isReady(const std::string& placement) const {
    auto it = ready_.find(placement);
    return it != ready_.end() && it->second;
}

void ScriptedVideoAds::announce(const std::string& placement) {
    shown_.push_back(placement);
    engine_.events().emit({{"event", "ad.show"}, {"placement", placement}});
}

void ScriptedVideoAds::show() { announce(placements::kDefault); }

void ScriptedVideoAds::show(const std::string& placement, ShowOptions options) {
    announce(placement);
    if (options.resultCallback) pending_.push_back({placement, std::move(options)});
}

bool ScriptedVideoAds::deliverOldest(ShowResult result, std::string* placement) {
    if (pending_.empty()) return false;
    // The show leaves the queue before its callback runs, so a callback may show another video or
    // deliver the next result without meeting this one again.
    PendingShow show = std::move(pending_.front());
    pending_.pop_front();
    if (placement) *placement = show.placement;
    show.options.resultCallback(result);
    return true;
}

}  // namespace dune
