#pragma once
// The offline client's achievements screen: every achievement of the catalogue, unlocked ones
// with the date they were unlocked. Like any full-screen card it covers the game and holds its
// frames until Close (or the back key) dismisses it. Without a screen to draw on (headless
// runs) it closes at once.
#include <memory>

#include "platform/ads/CardPainter.h"
#include "platform/engine/object/EngineSystem.h"

namespace dune {

class LocalGameServices;

class AchievementsScreen : public EngineSystem {
public:
    explicit AchievementsScreen(std::shared_ptr<LocalGameServices> client) : client_(std::move(client)) {}
    void beginGui(World& engine) override;
    void endGui(World& engine) override;

private:
    void draw(CardPainter& painter);
    std::shared_ptr<LocalGameServices> client_;
    CardPointer pointer_;
    bool holding_ = false;
};

}  // namespace dune
