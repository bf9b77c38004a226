#pragma once
// Hands a subject and a text to the platform's share mechanism: an "android.content.Intent"
// with the framework's ACTION_SEND, type "text/plain" and the two extras, started directly on
// the host activity (no target app, no chooser).
#include <string>

namespace dune {

class HostBridge;

// Throws HostError from the step the framework refused.
void startShareIntent(HostBridge& bridge, const std::string& subject, const std::string& body);

}  // namespace dune
