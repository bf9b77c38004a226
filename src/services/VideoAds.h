#pragma once
// A screen's video advertisements: the default placement without reward, the rewarded video and
// the start-up video. A rewarded or start-up video watched to its end pays 500 coins, or, while
// the player has asked to skip the level, marks the skip as earned.
//
// Each screen manager creates its own with VideoAds::create() when it is constructed and holds
// it in `videoAds`. A show that waits for its result keeps the object alive through the pending
// callback, so a result that arrives after the screen has gone still lands here; the handler
// touches only this object, the cross-scene skip flag and the preference store.
#include <memory>

#include "platform/ads/VideoAdService.h"

namespace dune {

class Engine;

class VideoAds : public std::enable_shared_from_this<VideoAds> {
public:
    static std::shared_ptr<VideoAds> create() { return std::shared_ptr<VideoAds>(new VideoAds()); }

    // A rewarded video shown by this object finished while a level skip was requested.
    bool skipLevelVideo = false;

    // Each show goes to the ad service of the engine the asking screen runs in; a reward is paid
    // into that engine's preference store.
    void ShowAd(Engine& engine);               // default placement, if ready; no reward
    void ShowRewardedAd(Engine& engine);       // "rewardedVideo", if ready; result to HandleShowResult
    void ShowFiveSecondVideo(Engine& engine);  // "showVideo", if ready; result to HandleShowResult
    void HandleShowResult(Engine& engine, ShowResult result);

    static constexpr int kReward = 500;

private:
    VideoAds() = default;
    void showWithResult(Engine& engine, const char* placement);
};

}  // namespace dune
