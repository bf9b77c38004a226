#include "services/ServiceComponents.h"

namespace dune {

void registerServiceComponents() {}

}  // namespace dune
