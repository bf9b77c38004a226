#pragma once
// The contents of a scene object (its components and children, as the scene data gives them)
// built the first time the object is active in the hierarchy rather than with its scene: a
// course holds all twenty levels' roots, and a run drives one of them.
#include <string>

namespace dune {

class World;
class SceneObject;

class DeferredContent {
public:
    virtual ~DeferredContent() = default;
    // Builds the contents into `object` through the world's createObject and attach; nothing of
    // it wakes while it is built. False with a message naming what was wrong (what was built by
    // then is thrown away by the engine).
    virtual bool build(World& world, SceneObject& object, std::string& error) = 0;
};

}  // namespace dune
