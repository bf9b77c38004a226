/*
 * Carries one interstitial from request to disposal. LoadInterstitial() creates the ad, wires its
 * callbacks and starts loading; the load callback shows it at once, and closing, failing or losing
 * the activity ends in cardGone(), which tells whoever is waiting. The callbacks may outlive the
 * component, so they hold a handle to it and a small shared record instead of a bare pointer.
 */
#include "services/InterstitialLoader.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"

namespace dune {

namespace {
// The log callbacks do not depend on the loader; every instance shares them.
void logLoadFailure(const std::string& error) { Log::debug("Interstitial ad failed to load with error: " + error); }
void logImpression() { Log::debug("Interstitial ad logged impression."); }
void logClick() { Log::debug("Interstitial ad clicked."); }
}  // namespace

void InterstitialLoader::LoadInterstitial() {
    InterstitialNetwork* network = engine().services().get<InterstitialNetwork>();
    if (!network) return;
    interstitialAd = network->create(configuredInterstitialPlacement());
    interstitialAd->registerWith(gameObject().handle());

    // The instance's callbacks reach it through its handle: a callback that arrives after the
    // course has unloaded finds nothing and touches nothing.
    Handle<InterstitialLoader> self = handleTo(*this);
    // The callback's own share keeps the record alive after the component is destroyed;
    // onDestroy() leaves the last didClose in it.
    std::shared_ptr<Afterlife> afterlife = afterlife_;
    InterstitialCallbacks callbacks;
    callbacks.didLoad = [self] {
        if (auto* loader = self.get()) loader->onLoaded();
    };
    callbacks.didFailWithError = [self](const std::string& error) {
        logLoadFailure(error);
        if (auto* loader = self.get()) loader->cardGone();
    };
    callbacks.willLogImpression = logImpression;
    callbacks.didClick = logClick;
    callbacks.didClose = [self] {
        if (auto* loader = self.get()) loader->onClosed();
    };
    callbacks.activityDestroyed = [self, afterlife] {
        auto* loader = self.get();
        // Read before cardGone(), whose listener is outside code and could change the loader's
        // state.
        const bool closed = loader ? loader->didClose : afterlife->didClose;
        if (loader) loader->cardGone();  // the card went with its activity
        if (closed) return;
        Log::debug("Interstitial activity destroyed without being closed first.");
        Log::debug("Game should resume.");
    };
    interstitialAd->setCallbacks(std::move(callbacks));
    // Set before load(): a failure reported from inside that call clears the flag, and setting it
    // afterwards would leave the waiting side stuck.
    cardToCome_ = true;
    interstitialAd->load();
}

void InterstitialLoader::onLoaded() {
    Log::debug("Interstitial ad loaded.");
    isLoaded = true;
    didClose = false;
    ShowInterstitial();
}

void InterstitialLoader::ShowInterstitial() {
    if (!isLoaded || !interstitialAd) return;
    interstitialAd->show();
    // One load allows one show; a second call returns early until another ad has loaded.
    isLoaded = false;
}

void InterstitialLoader::onClosed() {
    Log::debug("Interstitial ad did close.");
    // Set ahead of cardGone(), so a listener that looks at didClose already sees the card as
    // closed.
    didClose = true;
    cardGone();
    if (interstitialAd && !interstitialAd->isDisposed()) interstitialAd->dispose();
}

void InterstitialLoader::cardGone() {
    // Cleared before the listener runs, so cardToCome() answers false inside it. Closing and the
    // later loss of the activity can both come here, so a listener must bear being called twice
    // for one card.
    cardToCome_ = false;
    if (onCardGone) onCardGone();
}

void InterstitialLoader::onDestroy() {
    afterlife_->didClose = didClose;
    if (interstitialAd && !interstitialAd->isDisposed()) interstitialAd->dispose();
    Log::debug("InterstitialAdTest was destroyed!");
}

}  // namespace dune
