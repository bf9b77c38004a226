#pragma once
// The second advertising network: interstitials created for a placement identifier, loaded,
// shown once and disposed. Callbacks arrive on the engine's main thread and only while the
// scene object the interstitial was registered with is still alive.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/object/Handles.h"

namespace dune {

struct InterstitialCallbacks {
    std::function<void()> didLoad;
    std::function<void(const std::string& error)> didFailWithError;
    std::function<void()> willLogImpression;
    std::function<void()> didClick;
    std::function<void()> willClose;  // the game leaves this unset
    std::function<void()> didClose;
    std::function<void()> activityDestroyed;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    // The scene object that receives the callbacks; none are delivered once it has died.
    virtual void registerWith(ObjectHandle receiver) = 0;
    virtual void setCallbacks(InterstitialCallbacks callbacks) = 0;
    virtual void load() = 0;
    // Shows a loaded interstitial; false when there was nothing to show.
    virtual bool show() = 0;
    // Releases the interstitial; later calls on it do nothing.
    virtual void dispose() = 0;
    virtual bool isDisposed() const = 0;
    virtual const std::string& placement() const = 0;
};

class InterstitialNetwork {
public:
    virtual ~InterstitialNetwork() = default;
    virtual std::shared_ptr<InterstitialAd> create(const std::string& placement) = 0;
};

// The interstitial placement identifier supplied with the build.
const std::string& configuredInterstitialPlacement();

}  // namespace dune
