#pragma once
// The interstitial network as the automation driver and the tests drive it: every operation is
// announced as an "interstitial" event, and the network's callbacks are fired on request for the
// most recent interstitial.
#include <memory>
#include <string>

#include "platform/ads/InterstitialNetwork.h"

namespace dune {

class Engine;

class ScriptedInterstitial : public InterstitialAd {
public:
    ScriptedInterstitial(Engine& engine, std::string placement) : engine_(engine), placement_(std::move(placement)) {}
    void registerWith(ObjectHandle receiver) override { receiver_ = receiver; }
    void setCallbacks(InterstitialCallbacks callbacks) override { callbacks_ = std::move(callbacks); }
    void load() override;
    bool show() override;
    void dispose() override;
    bool isDisposed() const override { return disposed_; }
    const std::string& placement() const override { return placement_; }

    const InterstitialCallbacks& callbacks() const { return callbacks_; }
    ObjectHandle receiver() const { return receiver_; }
    int loads() const { return loads_; }
    int shows() const { return shows_; }
    int disposals() const { return disposals_; }

private:
    void announce(const char* op) const;
    Engine& engine_;
    std::string placement_;
    ObjectHandle receiver_;
    InterstitialCallbacks callbacks_;
    bool disposed_ = false;
    int loads_ = 0, shows_ = 0, disposals_ = 0;
};

class ScriptedInterstitials : public InterstitialNetwork {
public:
    explicit ScriptedInterstitials(Engine& engine) : engine_(engine) {}
    std::shared_ptr<InterstitialAd> create(const std::string& placement) override;

    // The most recently created interstitial (kept alive here so late callbacks can be fired).
    ScriptedInterstitial* latest() const { return latest_.get(); }
    int created() const { return created_; }
    // Fires a callback of the latest interstitial: "loaded", "failed" (with error), "impression",
    // "click", "close" or "destroyActivity". Throws std::invalid_argument for an unknown action
    // and std::logic_error when no interstitial exists.
    void fire(const std::string& action, const std::string& error = {});

private:
    Engine& engine_;
    std::shared_ptr<ScriptedInterstitial> latest_;
    int created_ = 0;
};

}  // namespace dune
