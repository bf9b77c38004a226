#include "screens/ScreenComponents.h"

namespace dune {

void registerScreenComponents() {}

}  // namespace dune
