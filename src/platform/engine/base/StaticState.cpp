/*
 * Keeps the reset functions in one list and runs them in the order they were added.
 */
#include "platform/engine/base/StaticState.h"

#include <vector>

namespace dune {
namespace {
std::vector<std::function<void()>>& resets() {
    // Built on first use, so a registration from another file's static initialiser finds a live
    // list.
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

void StaticState::addReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }
void StaticState::resetAll() {
    for (auto& r : resets()) r();
}

}  // namespace dune
