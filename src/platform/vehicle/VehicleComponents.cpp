#include "platform/vehicle/VehicleComponents.h"

namespace dune {

void registerVehicleComponents() {}

}  // namespace dune
