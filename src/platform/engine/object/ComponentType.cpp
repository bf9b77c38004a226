/*
 * Looks up fields and commands by exact name in list order; the first match wins, and none gives
 * null.
 */
#include "platform/engine/object/ComponentType.h"

namespace dune {

const FieldInfo* ComponentType::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const CommandInfo* ComponentType::command(std::string_view n) const {
    for (auto& c : commands)
        if (c.name == n) return &c;
    return nullptr;
}

}  // namespace dune
