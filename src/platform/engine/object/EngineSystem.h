#pragma once
// A subsystem plugged into the engine's frame: physics, input, UI, audio, rendering.
// Each hook runs at its place in the frame order:
// input and UI events -> fixed steps -> update -> delayed actions -> lateUpdate -> GUI pass
// -> render -> destroy flush -> pending scene load.
// On a scene switch the old scene's components are torn down first, then sceneUnloading runs,
// then the new scene starts and sceneLoaded runs (runtime/Engine.h has the whole order). A system may
// not be added while the frame walks the systems.

namespace dune {

class World;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void processInput(World&) {}                      // input and UI events; button commands run here
    virtual void fixedStep(World&, float /*dt*/) {}           // one fixed physics step
    virtual void afterFixedSteps(World&, float /*alpha*/) {}  // interpolation for drawing
    virtual void beginGui(World&) {}                          // before the components' onGUI
    virtual void endGui(World&) {}                            // after it
    virtual void render(World&) {}                            // drawing; never called headless
    virtual void sceneUnloading(World&) {}                    // the old scene's components are gone; free what is left of it
    virtual void sceneLoaded(World&) {}                       // a new scene has woken and started
};

}  // namespace dune
