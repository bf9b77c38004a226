#pragma once
// The practice menu: its Play opens the free-drive ground "Level_1".
#include "platform/engine/object/Component.h"

namespace dune {

class MenuManager : public Component {
public:
    static constexpr const char* kPracticeScene = "Level_1";
    void PLAY();
    template <class B>
    static void describe(B& b) {
        b.command("PLAY", &MenuManager::PLAY);
    }
};

}  // namespace dune
