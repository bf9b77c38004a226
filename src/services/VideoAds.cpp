/*
 * Shows videos through the engine's ad service and turns their results into rewards. The two shows
 * with a result share showWithResult(), which hands the service a callback leading to
 * HandleShowResult(); there a finished video either marks a level skip or pays coins, never both.
 */
#include "services/VideoAds.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "state/Coins.h"
#include "state/CrossSceneState.h"

namespace dune {

// Passes no result callback, so this show can never lead to a reward.
void VideoAds::ShowAd(Engine& engine) {
    VideoAdService* ads = engine.services().get<VideoAdService>();
    if (ads && ads->isReady()) ads->show();
}

void VideoAds::ShowRewardedAd(Engine& engine) { showWithResult(engine, placements::kRewardedVideo); }

void VideoAds::ShowFiveSecondVideo(Engine& engine) { showWithResult(engine, placements::kShowVideo); }

void VideoAds::showWithResult(Engine& engine, const char* placement) {
    VideoAdService* ads = engine.services().get<VideoAdService>();
    // With no service or no ready video the request ends silently: no callback is registered, so
    // no result or reward follows.
    if (!ads || !ads->isReady(placement)) return;
    ShowOptions options;
    // The pending result owns this object until it has been delivered. It comes from this
    // engine's own ad service, which goes with the engine, so the engine is there to pay into.
    options.resultCallback = [self = shared_from_this(), &engine](ShowResult result) { self->HandleShowResult(engine, result); };
    ads->show(placement, std::move(options));
}

// Failed and skipped videos change nothing but the log.
void VideoAds::HandleShowResult(Engine& engine, ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            Log::error("The ad failed to be shown.");
            return;
        case ShowResult::Skipped:
            Log::debug("The ad was skipped before reaching the end.");
            return;
        case ShowResult::Finished: {
            Log::debug("The ad was successfully shown.");
            Log::debug(LevelRunState::skipLevel ? "True" : "False");
            // The skip request is read when the result arrives, not when the video was asked for.
            // It stays set here; this object's skipLevelVideo records that the skip was earned.
            if (LevelRunState::skipLevel) {
                skipLevelVideo = true;
                return;
            }
            if (!engine.hasPrefs()) {
                Log::error("VideoAds: no preference store to pay the video reward into");
                return;
            }
            // A balance of 200 becomes 700; near the top of the int range addCoins() stops at the
            // limit.
            addCoins(engine.prefs(), kReward);
            return;
        }
    }
}

}  // namespace dune
