#pragma once
// The order of the driving classes within one physics step (Component::fixedStepOrder): the
// control buttons ramp their values, the button input hands them to the car as its driver input,
// and the car steps with them; a driver that watches the car (the autopilot) then reads the
// stepped car and presses the buttons for the next step, a step late as a player's hand is.
namespace dune::drivingstep {

inline constexpr int kButtons = -200;
inline constexpr int kButtonInput = -100;
inline constexpr int kCar = 0;  // the default order: VehicleController declares none
inline constexpr int kWatchingDriver = 100;

}  // namespace dune::drivingstep
