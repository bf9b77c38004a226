#pragma once
// A one-shot sound object (the click sound) removes itself 1 second after its first frame.
#include "platform/engine/object/Component.h"

namespace dune {

class DestroyAudioSource : public Component {
public:
    static constexpr float kLifetime = 1.0f;
    // Asks for the object's destruction after kLifetime; the first request decides, so later
    // frames need not queue more.
    void update() override;

private:
    bool requested_ = false;
};

}  // namespace dune
