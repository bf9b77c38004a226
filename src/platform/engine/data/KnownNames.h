#pragma once
// The names a string field may hold when it names something the engine has (a mesh kind, a
// material, a sprite, a sound clip): a component's describe() passes one with the field, and
// scene data and the console are both refused any other name.
#include <string>

namespace dune {

struct KnownNames {
    const char* what;  // "mesh kind", as errors say it
    bool (*known)(const std::string& name);
};

}  // namespace dune
