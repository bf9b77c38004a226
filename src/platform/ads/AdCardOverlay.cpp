#include "platform/ads/AdCardOverlay.h"

#include "platform/ads/CardPainter.h"
#include "platform/ads/OfflineInterstitials.h"
#include "platform/ads/OfflineVideoAds.h"
#include "platform/engine/runtime/Engine.h"

namespace dune {

// Other full-screen views (the achievements screen) hold the frames too: release only the hold
// this overlay made.
void AdCardOverlay::updateHold(World& engine) {
    const bool up = video_->cardUp() || interstitials_->cardUp();
    AppState& app = engine.app();
    if (up && !holding_) {
        // The card covers the game as an advertisement's own screen would: the game's sound
        // stops with it and comes back as it was.
        audioWasPaused_ = app.audioPaused;
        app.audioPaused = true;
    } else if (!up && holding_) {
        app.framesHeld = false;
        app.audioPaused = audioWasPaused_;
    }
    if (up) app.framesHeld = true;
    holding_ = up;
}

void AdCardOverlay::beginGui(World& engine) {
    const double now = engine.time().realtimeSinceStartup;
    const bool headless = engine.app().headless;
    video_->tick(now, headless);
    interstitials_->tick(now, headless);
    updateHold(engine);
}

void AdCardOverlay::endGui(World& engine) {
    if ((video_->cardUp() || interstitials_->cardUp()) && CardPainter::available()) {
        pointer_.guardSeconds = kPressGuardSeconds;
        pointer_.poll(engine.time().realtimeSinceStartup);
        CardPainter painter(pointer_);
        // The video comes first: an interstitial waiting behind it shows once it has ended.
        if (video_->cardUp()) video_->drawCard(painter);
        else if (interstitials_->cardUp()) interstitials_->drawCard(painter);
    } else {
        pointer_.reset();
    }
    updateHold(engine);
}

}  // namespace dune
