#pragma once
// Constant-speed rotators, turning their own transform about a local axis every frame.
#include "platform/engine/object/Component.h"

namespace dune {

// Turns its object by `rate` (Euler degrees per second) in its own frame.
template <int X, int Y, int Z>
class LocalRotator : public Component {
public:
    static constexpr Vec3 rate() { return Vec3(float(X), float(Y), float(Z)); }
    void update() override;
    template <class B>
    static void describe(B&) {}
};

using tubeRotaion = LocalRotator<-20, 0, 0>;  // about local x, -20 deg/s
using CarRotation = LocalRotator<0, 0, -20>;  // about local z, -20 deg/s
using FanRotate = LocalRotator<0, 0, 100>;    // about local z, +100 deg/s

// An empty scene component kept for the scenes that carry it.
class GameManager1 : public Component {
public:
    template <class B>
    static void describe(B&) {}
};

}  // namespace dune
