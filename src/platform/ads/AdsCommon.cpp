/*
 * Holds the small helpers the advertising services share: result names, the interstitial placement
 * and the parsing of the ads mode.
 */
#include <optional>

#include "platform/ads/AdsSetup.h"
#include "platform/ads/InterstitialNetwork.h"
#include "platform/ads/VideoAdService.h"

#ifndef DUNEBOLT_INTERSTITIAL_PLACEMENT
#define DUNEBOLT_INTERSTITIAL_PLACEMENT "000000000000000_000000000000000"
#endif

namespace dune {

const char* showResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}

const std::string& configuredInterstitialPlacement() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::string placement = DUNEBOLT_INTERSTITIAL_PLACEMENT;
    return placement;
}

// Matching is exact and case-sensitive: "fail" gives Fail, while "Fail" or an empty text gives
// nullopt, leaving the caller to decide.
std::optional<AdsMode> parseAdsMode(const std::string& text) {
    if (text == "on") return AdsMode::On;
    if (text == "off") return AdsMode::Off;
    if (text == "fail") return AdsMode::Fail;
    return std::nullopt;
}

}  // namespace dune
