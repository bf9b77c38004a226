#include "app/WebSaves.h"

#include <sqlite3.h>

#include "platform/engine/prefs/PreferenceStore.h"

extern "C" {
// web/page.js
int dune_page_saves_available();
void dune_page_flush_saves();
}

namespace dune {

bool WebSaves::available() { return dune_page_saves_available() != 0; }

void WebSaves::flushIfChanged(const PreferenceStore& store) {
    sqlite3* db = store.database();
    if (!db) return;
    const int changes = sqlite3_total_changes(db);
    if (db == db_ && changes == changes_) return;
    const bool first = db != db_;
    db_ = db;
    changes_ = changes;
    if (!first || changes > 0) dune_page_flush_saves();
}

}  // namespace dune
