#pragma once
// A subsystem plugged into the engine's frame: physics, input, UI, audio, rendering.
// Each hook runs at its place in the frame order:
// input and UI events -> fixed steps -> update -> delayed actions -> lateUpdate -> GUI pass
// -> render -> destroy flush -> pending scene load.
// On a scene switch the old scene's components are torn down first, then sceneUnloading runs,
// then the new scene starts and sceneLoaded runs (Engine.h has the whole order). A system may
// not be added while the frame walks the systems.

namespace dune {

class Engine;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void processInput(Engine&) {}                      // input and UI events; button commands run here
    virtual void fixedStep(Engine&, float /*dt*/) {}           // one fixed physics step
    virtual void afterFixedSteps(Engine&, float /*alpha*/) {}  // interpolation for drawing
    virtual void beginGui(Engine&) {}                          // before the components' onGUI
    virtual void endGui(Engine&) {}                            // after it
    virtual void render(Engine&) {}                            // drawing; never called headless
    virtual void sceneUnloading(Engine&) {}                    // the old scene's components are gone; free what is left of it
    virtual void sceneLoaded(Engine&) {}                       // a new scene has woken and started
};

}  // namespace dune
