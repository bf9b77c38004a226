#pragma once
// The car's engine note: the looping sound on `sound` plays while the car on this object has its
// engine running and its controller enabled, its pitch following the engine speed.
#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"

namespace dune {

class EngineSound : public Component {
public:
    ObjectRef sound;         // the object whose AudioSource carries the loop
    float idlePitch = 0.7f;  // pitch at idle...
    float maxPitch = 2.0f;   // ...and at the top of the rev range

    void update() override;
    void onDisable() override;

    template <class B>
    static void describe(B& b) {
        b.field("sound", &EngineSound::sound).field("idlePitch", &EngineSound::idlePitch).field("maxPitch", &EngineSound::maxPitch);
    }
};

}  // namespace dune
