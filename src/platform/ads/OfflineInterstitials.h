#pragma once
// The interstitial network offline: a requested interstitial loads after a short delay and is a
// full-screen card with a close button; a press on its body counts as a click. With --ads off
// (or fail) every load fails with the network's error text.
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdsSetup.h"
#include "platform/ads/InterstitialNetwork.h"

namespace dune {

class CardPainter;
class OfflineInterstitials;

class OfflineInterstitial : public InterstitialAd {
public:
    OfflineInterstitial(OfflineInterstitials& network, std::string placement) : network_(&network), placement_(std::move(placement)) {}
    void registerWith(ObjectHandle receiver) override { receiver_ = receiver; }
    void setCallbacks(InterstitialCallbacks callbacks) override { callbacks_ = std::move(callbacks); }
    void load() override;
    bool show() override;
    void dispose() override;
    bool isDisposed() const override { return state_ == State::Disposed; }
    const std::string& placement() const override { return placement_; }

private:
    friend class OfflineInterstitials;
    enum class State {
        Idle,
        Loading,
        Loaded,
        Showing,
        Closed,
        Disposed
    };
    OfflineInterstitials* network_;
    std::string placement_;
    ObjectHandle receiver_;
    InterstitialCallbacks callbacks_;
    State state_ = State::Idle;
    double loadDone_ = 0, shownAt_ = -1;
};

class OfflineInterstitials : public InterstitialNetwork {
public:
    explicit OfflineInterstitials(AdsMode mode) : mode_(mode) {}
    std::shared_ptr<InterstitialAd> create(const std::string& placement) override;

    static constexpr double kLoadSeconds = 1.0;
    static constexpr double kHeadlessCloseSeconds = 3.0;  // nobody presses close in a headless run

    void tick(double now, bool headless);
    bool cardUp() const;
    void drawCard(CardPainter& painter);
    AdsMode mode() const { return mode_; }
    double now() const { return now_; }

private:
    void close(OfflineInterstitial& ad);
    AdsMode mode_;
    double now_ = 0;
    std::vector<std::shared_ptr<OfflineInterstitial>> live_;  // loading or showing
};

}  // namespace dune
