/*
 * Makes the vehicle components known to the engine's registry under fixed names, in one call that
 * may be repeated.
 */
#include "platform/vehicle/VehicleComponents.h"

#include "platform/engine/data/RegistryBuilders.h"
#include "platform/vehicle/CameraSwitcher.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/ControlButton.h"
#include "platform/vehicle/ControlButtonInput.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/Speedometer.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelSettingsCodec.h"

namespace dune {

void registerVehicleComponents() {
    // Lives as long as the program, so later calls return before registering a type twice.
    static bool once = false;
    if (once) return;
    once = true;
    // The name is a string of its own, so renaming the class leaves the registered name unchanged.
    registerComponent<VehicleController>("VehicleController");
    registerComponent<ControlButton>("ControlButton");
    registerComponent<ControlButtonInput>("ControlButtonInput");
    registerComponent<EngineSound>("EngineSound");
    registerComponent<ChaseCamera>("ChaseCamera");
    registerComponent<CameraSwitcher>("CameraSwitcher");
    registerComponent<Speedometer>("Speedometer");
}

}  // namespace dune
