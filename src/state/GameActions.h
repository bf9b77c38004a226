#pragma once
// The game's input actions by name. The app binds keys, gamepad buttons and sticks to them
// (app/InputBindings.cpp); scene data names them on control buttons, action buttons and the
// camera switcher; course code reads a few directly.
#include "platform/engine/object/InputState.h"

namespace dune::actions {

inline constexpr const char* kGas = "Gas";
inline constexpr const char* kBrake = "Brake";
inline constexpr const char* kLeft = "Left";    // steering, and the previous car / level in the menus
inline constexpr const char* kRight = "Right";  // steering, and the next car / level in the menus
inline constexpr const char* kHandbrake = "Handbrake";
inline constexpr const char* kFire = "Fire1";  // the thrower prop's virtual button
inline constexpr const char* kNextCamera = "NextCamera";
inline constexpr const char* kSubmit = "Submit";         // the screen's main button
inline constexpr const char* kPause = "Pause";           // pause and resume a run
inline constexpr const char* kRestart = "Restart";       // the game-over panel's RESTART
inline constexpr const char* kBack = InputState::kBack;  // the back key

}  // namespace dune::actions
