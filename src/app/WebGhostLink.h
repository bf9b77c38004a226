#pragma once
namespace dune {
class Engine;
// A ghost the page was opened with (a shared link's fragment): taken as a friend's ghost, or
// refused with one message; nothing when the page has none.
void takeGhostFromLink(Engine& engine);
}  // namespace dune
