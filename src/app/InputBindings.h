#pragma once
// The game's controls on a keyboard and a gamepad: which keys, buttons and axes hold which of
// the game's actions (state/GameActions.h).
namespace dune {

class InputState;

void bindGameActions(InputState& in);

}  // namespace dune
