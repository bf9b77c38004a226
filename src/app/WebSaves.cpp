#include "app/WebSaves.h"

#include <sqlite3.h>

#include "platform/engine/prefs/PreferenceStore.h"

extern "C" {
// web/page.js
int dune_page_saves_available();
void dune_page_write_saves();
}

namespace dune {

bool WebSaves::available() { return dune_page_saves_available() != 0; }

void WebSaves::writeAfterCommits(PreferenceStore& store) {
    store.setCommitListener([&store] {
        // A failed checkpoint leaves the log in place: it is written with the file, whole.
        sqlite3_wal_checkpoint_v2(store.database(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        dune_page_write_saves();
    });
}

}  // namespace dune
