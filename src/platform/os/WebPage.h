#pragma once
// What the game asks of the page it runs in (web/page.js implements each call in JavaScript).
#include <string>

namespace dune::webpage {

// Opens the address in a new tab, without giving that tab a handle on the game's page.
void openInNewTab(const std::string& url);

enum class Shared {
    Sheet,
    Copied,
    Nothing
};
// The Web Share API's sheet where the browser has it, else a copy of the text to the clipboard.
Shared share(const std::string& subject, const std::string& text);
// Shares this page's own address with `#fragment` on the end, as a link.
Shared shareFragment(const std::string& fragment);

}  // namespace dune::webpage
