#pragma once
// The twenty level roots `_Level1` .. `_Level20` that the course components are wired to.
#include "platform/engine/data/Refs.h"

namespace dune {

struct LevelRoots {
    ObjectRef _Level1, _Level2, _Level3, _Level4, _Level5, _Level6, _Level7, _Level8, _Level9, _Level10,
        _Level11, _Level12, _Level13, _Level14, _Level15, _Level16, _Level17, _Level18, _Level19, _Level20;

    static constexpr int kLevels = 20;
    ObjectRef& levelRoot(int n);
    const ObjectRef& levelRoot(int n) const { return const_cast<LevelRoots*>(this)->levelRoot(n); }
    // The first root, from level 1 up, that is active in the hierarchy; 0 when none is.
    int firstActiveLevel() const;
    bool levelActive(int n) const;

    // Registers "_Level1" .. "_Level20" as wired fields of component T (which derives from this).
    template <class T, class B>
    static void describeRoots(B& b) {
        static ObjectRef LevelRoots::*const members[] = {
            &LevelRoots::_Level1, &LevelRoots::_Level2, &LevelRoots::_Level3, &LevelRoots::_Level4,
            &LevelRoots::_Level5, &LevelRoots::_Level6, &LevelRoots::_Level7, &LevelRoots::_Level8,
            &LevelRoots::_Level9, &LevelRoots::_Level10, &LevelRoots::_Level11, &LevelRoots::_Level12,
            &LevelRoots::_Level13, &LevelRoots::_Level14, &LevelRoots::_Level15, &LevelRoots::_Level16,
            &LevelRoots::_Level17, &LevelRoots::_Level18, &LevelRoots::_Level19, &LevelRoots::_Level20};
        for (int n = 1; n <= kLevels; ++n)
            b.field("_Level" + std::to_string(n), static_cast<ObjectRef T::*>(members[n - 1]));
    }
};

}  // namespace dune
