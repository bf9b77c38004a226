#pragma once
// The saved-progress keys. Level and car numbers are decimal without leading zeros.
#include <string>

namespace dune::prefkeys {

inline constexpr const char* kTotalCoins = "TotalCoins";
inline std::string levelUnlock(int n) { return "Level" + std::to_string(n) + "Unlock"; }        // 2..20
inline std::string levelStarValue(int n) { return "Level" + std::to_string(n) + "StarValue"; }  // 1..20
inline std::string levelComplete(int n) { return "Level" + std::to_string(n) + "Complete"; }    // 1..20
inline std::string carUnlock(int n) { return "Car" + std::to_string(n) + "Unlock"; }            // 2..5

}  // namespace dune::prefkeys
