#include "app/InputBindings.h"

#include <SDL.h>

#include "state/GameActions.h"

namespace dune {

void bindGameActions(InputState& in) {
    using namespace actions;
    // The declaration order is the order in which one press reaches on-screen buttons: the back
    // key first, then the main button, then pause (a gamepad's Start is both of these).
    in.bind(kBack, {{SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}, {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_BACK}, {}});
    in.bind(kSubmit, {{SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}, {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START}, {}});
    in.bind(kPause, {{SDL_SCANCODE_P}, {SDL_CONTROLLER_BUTTON_START}, {}});
    in.bind(kRestart, {{SDL_SCANCODE_R}, {}, {}});

    in.bind(kGas, {{SDL_SCANCODE_UP, SDL_SCANCODE_W}, {}, {{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1, 0.3f}}});
    in.bind(kBrake, {{SDL_SCANCODE_DOWN, SDL_SCANCODE_S}, {}, {{SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1, 0.3f}}});
    in.bind(kLeft, {{SDL_SCANCODE_LEFT, SDL_SCANCODE_A}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {{SDL_CONTROLLER_AXIS_LEFTX, -1, 0.2f}}});
    in.bind(kRight, {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_D}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, {{SDL_CONTROLLER_AXIS_LEFTX, 1, 0.2f}}});
    in.bind(kHandbrake, {{SDL_SCANCODE_SPACE}, {SDL_CONTROLLER_BUTTON_X}, {}});
    in.bind(kFire, {{SDL_SCANCODE_LCTRL}, {SDL_CONTROLLER_BUTTON_A}, {}});
    in.bind(kNextCamera, {{SDL_SCANCODE_C}, {SDL_CONTROLLER_BUTTON_Y}, {}});
}

}  // namespace dune
