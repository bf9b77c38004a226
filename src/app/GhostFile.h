#pragma once
// A ghost handed to the game as a file (--ghost FILE: one saved by SHARE on the desktop): read,
// checked and kept as a friend's ghost of its level, or refused with one message; either way
// the game plays on and a toast says which.
#include <string>

namespace dune {

class Engine;

// True when the ghost was taken; `message` is what the player is told.
bool offerGhostFile(Engine& engine, const std::string& path, std::string& message);

// The same for the text of a shared link's "#ghost=" fragment (the browser's page).
bool offerGhostLink(Engine& engine, const std::string& text, std::string& message);

}  // namespace dune
