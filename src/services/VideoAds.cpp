/*
 * Shows videos through the engine's VideoAdService and turns a finished one into a reward. ShowAd
 * passes no callback and so earns nothing; the other two shows go through showWithResult, whose
 * callback ends in HandleShowResult. There a finished video either sets skipLevelVideo or adds
 * coins, never both. Without an engine, a service or a ready video, a show does nothing.
 */
#include "services/VideoAds.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "state/Coins.h"
#include "state/CrossSceneState.h"

namespace dune {

namespace {
// Looked up afresh for each show, and null when no engine is current, so callers test the result.
VideoAdService* service() {
    Engine* engine = Engine::current();
    return engine ? engine->services().get<VideoAdService>() : nullptr;
}
}  // namespace

void VideoAds::ShowAd() {
    VideoAdService* ads = service();
    if (ads && ads->isReady()) ads->show();
}

void VideoAds::ShowRewardedAd() { showWithResult(placements::kRewardedVideo); }

void VideoAds::ShowFiveSecondVideo() { showWithResult(placements::kShowVideo); }

void VideoAds::showWithResult(const char* placement) {
    VideoAdService* ads = service();
    if (!ads || !ads->isReady(placement)) return;
    ShowOptions options;
    // The pending result owns this object until it has been delivered.
    options.resultCallback = [self = shared_from_this()](ShowResult result) { self->HandleShowResult(result); };
    ads->show(placement, std::move(options));
}

void VideoAds::HandleShowResult(ShowResult result) {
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
            // The flag counts as it stands when the result arrives, not when the video was
            // requested.
            if (LevelRunState::skipLevel) {
                skipLevelVideo = true;
                return;
            }
            Engine* engine = Engine::current();
            if (!engine || !engine->hasPrefs()) {
                Log::error("VideoAds: no preference store to pay the video reward into");
                return;
            }
            // A balance of 1200 becomes 1700; addCoins stops at the 32-bit limit.
            addCoins(engine->prefs(), kReward);
            return;
        }
    }
}

}  // namespace dune
