#pragma once
// A widget held while a pointer (mouse or finger) is over it: the car's pedal and steering
// buttons implement it. A finger belongs to the control it is over: one that slides onto it
// holds it, one that slides off lets go.
namespace dune {

class PointerHoldTarget {
public:
    virtual ~PointerHoldTarget() = default;
    virtual void setPointerHeld(bool held) = 0;
    // Held by anything now (a finger, a key): it is drawn pressed.
    virtual bool heldNow() const { return false; }
};

}  // namespace dune
