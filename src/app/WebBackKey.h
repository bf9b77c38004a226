#pragma once
// The browser's side of the back key: after every frame the page hears how many back presses
// the open screen takes (BackSteps.h), and web/back-key.js keeps that many entries in the
// page's history; the system Back pops one and presses the game's back key. A browser tab
// cannot close itself, so the game's quit goes back a step instead: from another screen to
// the garage, from the garage off the page.
namespace dune {

class Engine;

namespace webbackkey {
void afterFrame(Engine& engine);
}

}  // namespace dune
