/*
 * Delivers a started intent through the page and shows a toast according to which way of sharing
 * succeeded.
 */
#include "platform/os/WebHostBridge.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/ui/Toasts.h"
#include "platform/os/WebPage.h"

namespace dune {

void WebHostBridge::deliver(const IntentModel& intent) {
    // A missing extra becomes an empty string, so an intent without a subject or text is still
    // shared.
    auto find = [&](const char* key) {
        auto it = intent.extras.find(key);
        return it == intent.extras.end() ? std::string() : it->second;
    };
    const std::string text = find(kExtraText);
    switch (webpage::share(find(kExtraSubject), text)) {
        case webpage::Shared::Sheet: break;  // the browser's share sheet is up
        case webpage::Shared::Copied: Toasts::of(engine_).show("Link copied to the clipboard: " + text); break;
        case webpage::Shared::Nothing: Toasts::of(engine_).show("Share: " + text); break;
    }
}

}  // namespace dune
