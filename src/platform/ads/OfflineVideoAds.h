#pragma once
// The video service offline, like an ad network's test mode: each placement loads a test video
// for a moment and is then ready; a shown video is a full-screen card with a countdown that the
// player watches to its end (Finished) or closes early (Skipped). With --ads off nothing is ever
// ready; with --ads fail every show reports Failed. Results are delivered on the main thread by
// the card overlay.
#include <deque>
#include <map>
#include <string>

#include "platform/ads/AdsSetup.h"
#include "platform/ads/VideoAdService.h"

namespace dune {

class CardPainter;

class OfflineVideoAds : public VideoAdService {
public:
    explicit OfflineVideoAds(AdsMode mode);

    bool isReady() const override { return isReady(placements::kDefault); }
    bool isReady(const std::string& placement) const override;
    void show() override { begin(placements::kDefault, {}); }
    void show(const std::string& placement, ShowOptions options) override { begin(placement, std::move(options)); }

    static constexpr double kLoadSeconds = 1.5;
    // Length of the test video of a placement.
    static double videoSeconds(const std::string& placement);

    // Driven by the overlay: `now` is real time in seconds. Headless runs have nobody to press
    // the buttons, so a video there plays to its end by itself.
    void tick(double now, bool headless);
    bool cardUp() const { return !cards_.empty(); }
    void drawCard(CardPainter& painter);

private:
    struct Card {
        std::string placement;
        ShowOptions options;
        double started = -1;  // real time the card came up (-1: not yet)
    };
    void begin(const std::string& placement, ShowOptions options);
    void end(ShowResult result);
    void reload(const std::string& placement);

    AdsMode mode_;
    double now_ = 0;
    std::map<std::string, double> readyAt_;  // real time each placement's video has loaded
    std::deque<Card> cards_;
    std::deque<ShowOptions> failures_;  // --ads fail: results waiting for the next tick
};

}  // namespace dune
