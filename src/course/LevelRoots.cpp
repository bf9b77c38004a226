/*
 * Maps a level number to its wired root object and finds the lowest-numbered root active in the
 * scene.
 */
#include "course/LevelRoots.h"

namespace dune {

ObjectRef& LevelRoots::levelRoot(int n) {
    ObjectRef* const roots[] = {&_Level1, &_Level2, &_Level3, &_Level4, &_Level5, &_Level6, &_Level7,
                                &_Level8, &_Level9, &_Level10, &_Level11, &_Level12, &_Level13, &_Level14,
                                &_Level15, &_Level16, &_Level17, &_Level18, &_Level19, &_Level20};
    // `n` must be 1 to 20: level 1 is index 0 and level 20 index 19.
    return *roots[n - 1];
}

bool LevelRoots::levelActive(int n) const {
    SceneObject* root = levelRoot(n).get();
    return root && root->activeInHierarchy();
}

int LevelRoots::firstActiveLevel() const {
    for (int n = 1; n <= kLevels; ++n)
        if (levelActive(n)) return n;
    return 0;
}

}  // namespace dune
