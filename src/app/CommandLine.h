#pragma once
// The command line, parsed with CLI11 into AppOptions.
#include "app/AppOptions.h"

namespace dune {

// Fills `options`. Returns an exit code to leave with (help shown, bad flag), or -1 to go on.
int parseCommandLine(int argc, char** argv, AppOptions& options);

}  // namespace dune
