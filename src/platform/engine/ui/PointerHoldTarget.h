#pragma once
// A widget held while a pointer (mouse or finger) presses it, released when the last pointer
// lets go or slides off: the car's pedal and steering buttons implement it.
namespace dune {

class PointerHoldTarget {
public:
    virtual ~PointerHoldTarget() = default;
    virtual void setPointerHeld(bool held) = 0;
};

}  // namespace dune
