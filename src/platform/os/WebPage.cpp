/*
 * Wraps the page's C-linkage JavaScript functions in C++ strings and turns their integer results
 * into the Shared enum.
 */
#include "platform/os/WebPage.h"

extern "C" {
// web/page.js
void dune_page_open_url(const char* url);
// Both share functions answer 1 for the sheet and 2 for a copy; the switches below read any other
// number as Nothing.
int dune_page_share(const char* subject, const char* text);
int dune_page_share_fragment(const char* fragment);
}

namespace dune::webpage {

void openInNewTab(const std::string& url) { dune_page_open_url(url.c_str()); }

Shared share(const std::string& subject, const std::string& text) {
    switch (dune_page_share(subject.c_str(), text.c_str())) {
        case 1: return Shared::Sheet;
        case 2: return Shared::Copied;
        default: return Shared::Nothing;
    }
}

Shared shareFragment(const std::string& fragment) {
    switch (dune_page_share_fragment(fragment.c_str())) {
        case 1: return Shared::Sheet;
        case 2: return Shared::Copied;
        default: return Shared::Nothing;
    }
}

}  // namespace dune::webpage
