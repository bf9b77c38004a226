/*
 * Asks the page whether its storage works and has it write the saves back after each commit.
 */
#include "app/WebSaves.h"

#include "platform/engine/prefs/PreferenceStore.h"

extern "C" {
// web/page.js
int dune_page_saves_available();
void dune_page_flush_saves();
}

namespace dune {

bool WebSaves::available() { return dune_page_saves_available() != 0; }

void WebSaves::flushAfterCommits(PreferenceStore& store) {
    store.setCommitListener([] { dune_page_flush_saves(); });
}

}  // namespace dune
