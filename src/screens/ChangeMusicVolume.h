#pragma once
// Keeps the audio source on its object at the music volume chosen in the garage.
#include "platform/engine/object/Component.h"

namespace dune {

class ChangeMusicVolume : public Component {
public:
    void update() override;
};

}  // namespace dune
