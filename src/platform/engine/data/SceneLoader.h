#pragma once
// Loads scenes from JSON files under a data folder:
//   <data>/scenes/<SceneName>.json, with includes resolved from <data>.
// A scene file:
//   {"include": ["levels/level01.json"], "templates": [object...], "objects": [object...]}
// An object:
//   {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees), "scale",
//    "components": [{"type": "Name", "enabled": bool, <field>: value...}], "children": [object...]}
// or {"include": "file.json", <overrides>}: the file's objects in its place; with a single
// object, the entry's name, tag, layer, active and transform override it and its components
// and children are added; "set": {"Type": {"field": value}} overrides fields of components
// the included object already carries.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"

namespace dune {

class SceneFiles : public SceneSource {
public:
    explicit SceneFiles(std::filesystem::path dataRoot);
    bool has(const std::string& name) const override;
    bool build(Engine& engine, const std::string& name, std::string& error) override;

    std::vector<std::string> sceneNames() const;
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path sceneFile(const std::string& name) const;

private:
    std::filesystem::path root_;
};

}  // namespace dune
