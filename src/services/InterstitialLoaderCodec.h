#pragma once
// How InterstitialLoader's interstitial shows in the automation driver ({"placement", "disposed"});
// scene data cannot set it. Included by the files that register the loader.
#include <memory>
#include <stdexcept>

#include "platform/engine/data/FieldCodecs.h"
#include "services/InterstitialLoader.h"

namespace dune {

template <>
struct FieldCodec<std::shared_ptr<InterstitialAd>> {
    static const char* kind() { return "interstitial"; }
    static Json toJson(const std::shared_ptr<InterstitialAd>& ad) {
        if (!ad) return nullptr;
        return Json{{"placement", ad->placement()}, {"disposed", ad->isDisposed()}};
    }
    static void set(std::shared_ptr<InterstitialAd>&, const Json&) {
        throw std::runtime_error("interstitialAd is created by LoadInterstitial only");
    }
    static void read(std::shared_ptr<InterstitialAd>&, const Json&, LoadContext&) {
        throw std::runtime_error("interstitialAd is created by LoadInterstitial only");
    }
    static void remap(std::shared_ptr<InterstitialAd>&, const std::function<ObjectHandle(ObjectHandle)>&) {}
};

}  // namespace dune
