#pragma once
// The looks a MeshRenderer's `material` names; the mesh shader takes them by index.
#include <string>
#include <vector>

namespace dune {

// "plain", "track", "checker", "ground", "metal", "glass", "rubber", "emissive", "paint".
const std::vector<std::string>& materialNames();
bool isMaterial(const std::string& name);
// The shader's index of a material; 0 ("plain") for an unknown name.
int materialIndex(const std::string& name);

}  // namespace dune
