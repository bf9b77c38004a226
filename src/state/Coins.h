#pragma once
// Changes to the coin balance: one read, one arithmetic step and one write of "TotalCoins".
#include <climits>
#include <cstdint>

#include "platform/engine/prefs/PreferenceStore.h"
#include "state/PrefKeys.h"

namespace dune {

// Adds `amount` to "TotalCoins". A balance at the edge of the 32-bit range stays at the edge
// instead of wrapping round to the other sign.
inline void addCoins(PreferenceStore& prefs, int amount) {
    int64_t sum = int64_t(prefs.getInt(prefkeys::kTotalCoins)) + amount;
    if (sum > INT_MAX) sum = INT_MAX;
    if (sum < INT_MIN) sum = INT_MIN;
    prefs.setInt(prefkeys::kTotalCoins, int(sum));
}

}  // namespace dune
