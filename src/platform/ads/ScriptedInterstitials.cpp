/*
 * Stands in for an interstitial network: loads, shows and disposals are counted and announced as
 * events, and no callback runs by itself. Callbacks run when fire() is called, and only those of
 * the ad that create() made last, so a create must come before the first fire.
 */
#include "platform/ads/ScriptedInterstitials.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/runtime/Engine.h"

namespace dune {

void ScriptedInterstitial::announce(const char* op) const {
    engine_.events().emit({{"event", "interstitial"}, {"op", op}});
}

void ScriptedInterstitial::load() {
    ++loads_;
    announce("load");
}

bool ScriptedInterstitial::show() {
    ++shows_;
    announce("show");
    // A show after dispose() is still counted and announced; only the result tells the caller that
    // it failed.
    return !disposed_;
}

void ScriptedInterstitial::dispose() {
    ++disposals_;
    disposed_ = true;
    announce("dispose");
}

std::shared_ptr<InterstitialAd> ScriptedInterstitials::create(const std::string& placement) {
    latest_ = std::make_shared<ScriptedInterstitial>(engine_, placement);
    ++created_;
    engine_.events().emit({{"event", "interstitial"}, {"op", "create"}, {"placement", placement}});
    return latest_;
}

void ScriptedInterstitials::fire(const std::string& action, const std::string& error) {
    if (!latest_) throw std::logic_error("no interstitial has been created yet");
    // Copy: a callback may replace the latest interstitial (a new load from inside a handler).
    std::shared_ptr<ScriptedInterstitial> ad = latest_;
    // The callbacks are copied as well: a handler may call setCallbacks() on this same ad, which
    // would otherwise replace the function while it runs.
    const InterstitialCallbacks cb = ad->callbacks();
    auto call = [](const std::function<void()>& f) {
        if (f) f();
    };
    if (action == "loaded") call(cb.didLoad);
    else if (action == "failed") {
        if (cb.didFailWithError) cb.didFailWithError(error);
    } else if (action == "impression") call(cb.willLogImpression);
    else if (action == "click") call(cb.didClick);
    else if (action == "close") {
        call(cb.willClose);
        call(cb.didClose);
    } else if (action == "destroyActivity") call(cb.activityDestroyed);
    else
        throw std::invalid_argument("unknown interstitial action '" + action +
                                    "' (expected loaded, failed, impression, click, close or destroyActivity)");
}

}  // namespace dune
