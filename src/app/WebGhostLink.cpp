// The browser's side of a shared ghost: a page opened from a link whose fragment carries a run
// ("#ghost=<text>") hands it to the game once the game runs.
#include "app/WebGhostLink.h"

#include <vector>

#include "app/GhostFile.h"

extern "C" {
// web/page.js: copies the fragment's ghost text into `buffer` and forgets the fragment;
// returns its length, 0 for none, -1 for one longer than `size`.
int dune_page_take_ghost_link(char* buffer, int size);
}

namespace dune {

void takeGhostFromLink(Engine& engine) {
    constexpr int kMaxText = 64 * 1024;  // far past any level's run (a 30 s run is under 2 KB)
    std::vector<char> text(kMaxText + 1);
    const int n = dune_page_take_ghost_link(text.data(), static_cast<int>(text.size()));
    if (n == 0) return;
    std::string message;
    if (n < 0) offerGhostLink(engine, std::string(kMaxText + 2, 'A'), message);  // refused as far too long
    else offerGhostLink(engine, std::string(text.data(), static_cast<size_t>(n)), message);
}

}  // namespace dune
