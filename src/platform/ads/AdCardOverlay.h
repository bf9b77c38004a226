#pragma once
// Runs the offline advertisement stand-ins inside the frame: advances their clocks in real time,
// draws the card that is up over the game and holds the game's frames while one is.
#include <memory>

#include "platform/ads/CardPainter.h"
#include "platform/engine/object/EngineSystem.h"

namespace dune {

class OfflineVideoAds;
class OfflineInterstitials;

class AdCardOverlay : public EngineSystem {
public:
    // A card that has just come up takes no press for this long (real seconds).
    static constexpr float kPressGuardSeconds = 0.3f;
    AdCardOverlay(std::shared_ptr<OfflineVideoAds> video, std::shared_ptr<OfflineInterstitials> interstitials)
        : video_(std::move(video)), interstitials_(std::move(interstitials)) {}
    void beginGui(World& engine) override;
    void endGui(World& engine) override;

private:
    void updateHold(World& engine);
    std::shared_ptr<OfflineVideoAds> video_;
    std::shared_ptr<OfflineInterstitials> interstitials_;
    CardPointer pointer_;
    bool holding_ = false;
    bool audioWasPaused_ = false;
};

}  // namespace dune
