#pragma once

namespace dune {
// Registers the vehicle package's component types.
void registerVehicleComponents();
}  // namespace dune
