#pragma once
// The frame loop of a normal (non-automation) run.

namespace dune {

class GameSession;

// Opens the first scene and runs frames until the window closes, the game quits or --frames
// is reached; writes --screenshot at the end. Returns the process exit code.
int runGameLoop(GameSession& session);

}  // namespace dune
