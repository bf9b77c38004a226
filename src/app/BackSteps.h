#pragma once
// How many presses of the back key the open screen takes before one leaves the game: in the
// garage one for each lowered panel and for the quit question; on the level screen and in a
// course one for the screen itself (the back key takes the player back to the garage or
// stays) and one for a lowered upgrade panel; none on the splash. The browser page holds one
// entry of its history for each, so that the system Back presses the back key while there is
// something to close and leaves the page only from the garage with nothing open.
namespace dune {

class Engine;

int backSteps(const Engine& engine);

}  // namespace dune
