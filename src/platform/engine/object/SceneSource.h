#pragma once
// Where scenes come from: the scene-data loader in the game, hand-built scenes in tests.
#include <string>

namespace dune {

class World;

class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool has(const std::string& name) const = 0;
    // Creates the scene's objects through world.createObject / createTemplate.
    // Returns false with a message naming what was wrong.
    virtual bool build(World& world, const std::string& name, std::string& error) = 0;
};

}  // namespace dune
