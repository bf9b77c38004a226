#pragma once
// The offline client's achievements screen: every achievement of the catalogue, unlocked ones
// with the date they were unlocked. It covers the game until the back key (or its Close button)
// dismisses it; that back-key press goes no further than the screen.
#include <memory>

#include "platform/engine/core/EngineSystem.h"

namespace dune {

class LocalGameServices;

class AchievementsScreen : public EngineSystem {
public:
    explicit AchievementsScreen(std::shared_ptr<LocalGameServices> client) : client_(std::move(client)) {}
    // After every input source has run: a back-key press closes the screen and is used up.
    void afterFixedSteps(Engine& engine, float alpha) override;
    void endGui(Engine& engine) override;

private:
    std::shared_ptr<LocalGameServices> client_;
};

}  // namespace dune
