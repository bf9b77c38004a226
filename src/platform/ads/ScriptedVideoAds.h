#pragma once
// The video service as the automation driver and the tests drive it: readiness per placement is
// set by hand, every show is announced as an "ad.show" event, and results are delivered on
// request to the oldest show that is still waiting for one.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/ads/VideoAdService.h"

namespace dune {

class Engine;

class ScriptedVideoAds : public VideoAdService {
public:
    explicit ScriptedVideoAds(Engine& engine) : engine_(engine) {}

    bool isReady() const override { return isReady(placements::kDefault); }
    bool isReady(const std::string& placement) const override;
    void show() override;
    void show(const std::string& placement, ShowOptions options) override;

    // Readiness of a placement ("rewardedVideo", "showVideo" or "default"); all start unready.
    void setReady(const std::string& placement, bool ready) { ready_[placement] = ready; }
    const std::map<std::string, bool>& readiness() const { return ready_; }

    struct PendingShow {
        std::string placement;
        ShowOptions options;
    };
    size_t pendingCount() const { return pending_.size(); }
    // Delivers `result` to the oldest show with a result callback; false when none is waiting.
    bool deliverOldest(ShowResult result, std::string* placement = nullptr);
    // Every show made so far, oldest first ("default" for the default placement).
    const std::vector<std::string>& shown() const { return shown_; }

private:
    void announce(const std::string& placement);
    Engine& engine_;
    std::map<std::string, bool> ready_{{placements::kRewardedVideo, false}, {placements::kShowVideo, false}, {placements::kDefault, false}};
    std::deque<PendingShow> pending_;
    std::vector<std::string> shown_;
};

}  // namespace dune
