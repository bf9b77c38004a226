#pragma once
// The end of a desktop run. The game ends as always: the engine's end tears the scene's
// components down, closes the systems and commits and closes the saves. What is left then (the
// window, its GL context with the renderer's textures, buffers and programs, the graphics driver
// with its threads and compiled code) the operating system takes back at once with the process,
// while closing it piece by piece costs a good share of a short run. Sanitizer builds close
// everything the ordinary way, so that their leak check sees the whole teardown; with
// DUNEBOLT_SHIPPED_END=1 in the environment they end as the release build does.
#include <memory>

namespace dune {

class GameSession;

// Ends the game of `session` and then the process with `code` (output flushed). Returns `code`
// only where the process ends the ordinary way (sanitizer builds, unless told to end as shipped),
// after the session is gone.
int endProcess(std::unique_ptr<GameSession> session, int code);

}  // namespace dune
