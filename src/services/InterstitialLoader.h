#pragma once
// Requests an interstitial from the second ad network after a crash and shows it the moment it
// has loaded; disposes it when it is closed, or when the course scene unloads first.
#include <functional>
#include <memory>

#include "platform/ads/InterstitialNetwork.h"
#include "platform/engine/object/Component.h"

namespace dune {

class InterstitialLoader : public Component {
public:
    InterstitialLoader() = default;
    // A copy starts idle: it never shares the original's interstitial.
    InterstitialLoader(const InterstitialLoader& other) : Component(other) {}

    std::shared_ptr<InterstitialAd> interstitialAd;
    bool isLoaded = false;
    bool didClose = false;

    void LoadInterstitial();
    void ShowInterstitial();
    void onDestroy() override;

    // The interstitial asked for is still to come or is up: requested, and neither closed nor
    // failed to load. The crash panel waits for it before it takes a tap.
    bool cardToCome() const { return cardToCome_; }
    // Called as soon as the card asked for is over (closed, failed to load, its activity gone),
    // within the network's callback: whoever waits for it answers the very next tap.
    std::function<void()> onCardGone;

    template <class B>
    static void describe(B& b) {
        b.field("interstitialAd", &InterstitialLoader::interstitialAd)
            .field("isLoaded", &InterstitialLoader::isLoaded)
            .field("didClose", &InterstitialLoader::didClose);
        b.command("LoadInterstitial", &InterstitialLoader::LoadInterstitial)
            .command("ShowInterstitial", &InterstitialLoader::ShowInterstitial);
    }

private:
    // What the activity callback needs to know once this component has gone.
    struct Afterlife {
        bool didClose = false;
    };
    void onLoaded();
    void onClosed();
    void cardGone();
    std::shared_ptr<Afterlife> afterlife_ = std::make_shared<Afterlife>();
    bool cardToCome_ = false;
};

}  // namespace dune
