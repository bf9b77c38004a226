/*
 * Builds a text share through the host bridge, one Java call at a time, and launches it from the
 * current activity.
 */
#include "screens/ShareIntent.h"

#include "platform/os/HostBridge.h"

namespace dune {

void startShareIntent(HostBridge& bridge, const std::string& subject, const std::string& body) {
    HostClass intentClass = bridge.findClass("android.content.Intent");
    HostObject intent = bridge.newObject("android.content.Intent");
    // The action and extra names are read from the Intent class itself, so none of their values is
    // written out here.
    bridge.callWithResult(intent, "setAction", {bridge.getStaticString(intentClass, "ACTION_SEND")});
    bridge.callWithResult(intent, "setType", {std::string("text/plain")});
    bridge.callWithResult(intent, "putExtra", {bridge.getStaticString(intentClass, "EXTRA_SUBJECT"), subject});
    bridge.callWithResult(intent, "putExtra", {bridge.getStaticString(intentClass, "EXTRA_TEXT"), body});
    HostClass player = bridge.findClass(HostBridge::kPlayerClass);
    HostObject activity = bridge.getStaticObject(player, "currentActivity");
    bridge.call(activity, "startActivity", {intent});
}

}  // namespace dune
