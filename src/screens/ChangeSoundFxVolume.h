#pragma once
// Keeps the audio source on its object at the sound-effects volume chosen in the garage.
#include "platform/engine/object/Component.h"

namespace dune {

class ChangeSoundFxVolume : public Component {
public:
    void update() override;
};

}  // namespace dune
