#pragma once
// The driving keys as virtual buttons of the input state: the input system holds them while
// arrows / WASD / Space or a gamepad's triggers and stick are held, and the car's controller
// holds its own on-screen buttons from them (ControlButton::Source::Keyboard). The automation
// driver can press them too. In tilt mode (AppState::emulateTilt) the steering keys tilt the
// emulated device instead, and "Left" / "Right" stay released.
namespace dune::driving {

inline constexpr const char* kGas = "Gas";
inline constexpr const char* kBrake = "Brake";
inline constexpr const char* kLeft = "Left";
inline constexpr const char* kRight = "Right";
inline constexpr const char* kHandbrake = "Handbrake";

}  // namespace dune::driving
