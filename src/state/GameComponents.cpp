#include "state/GameComponents.h"

namespace dune {

void registerGameComponents() {}

}  // namespace dune
