#pragma once
// dunebolt --check-data: loads every scene of the data folder without starting it.
#include <iosfwd>

#include "app/AppOptions.h"

namespace dune {

// Prints each scene that fails (file, object, component, field) and a summary.
// Returns 0 when every scene loads, 1 otherwise.
int checkSceneData(const AppOptions& options, std::ostream& out);

}  // namespace dune
