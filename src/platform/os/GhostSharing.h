#pragma once
// Handing a recorded run to a friend. In the browser it is a link to this page whose fragment
// carries the run; on the desktop it is a file, whose path goes to the clipboard. Either way a
// toast says what happened.
#include <filesystem>
#include <string>

namespace dune {

class Engine;

namespace ghostsharing {

// The fragment key of a shared ghost: <page>#ghost=<text>.
inline constexpr const char* kFragmentKey = "ghost=";

// Browser: shares the page's address with `#ghost=<linkText>` (the Web Share API's sheet, else
// the clipboard). Elsewhere: false.
bool shareLink(Engine& engine, const std::string& linkText);

// Desktop: the path goes to the clipboard when a window is open; the toast shows it either way.
void announceFile(Engine& engine, const std::filesystem::path& file);

}  // namespace ghostsharing
}  // namespace dune
