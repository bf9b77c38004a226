/*
 * Draws the achievements card over the game and holds the frames while it is open. The client owns
 * the open flag: beginGui() sees it set and takes the hold, endGui() polls the pointer and draws,
 * and the Close button clears it through the client. holding_ remembers that this screen took the
 * hold, so endGui() releases only its own.
 */
#include "platform/social/AchievementsScreen.h"

#include <ctime>

#include <imgui.h>

#include "platform/engine/runtime/Engine.h"
#include "platform/social/LocalGameServices.h"

namespace dune {

namespace {
const float kAccent[3] = {1.0f, 0.69f, 0.16f};

// Formats in the local time zone, so the day can differ from UTC: 0 seconds gives 1970-01-01 in
// UTC but 1969-12-31 in New York.
std::string dateText(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}
}  // namespace

void AchievementsScreen::beginGui(World& engine) {
    if (!client_->achievementsScreenOpen()) return;
    if (engine.app().headless) {  // nothing to show it on
        client_->closeAchievementsScreen();
        return;
    }
    // Resets the pointer only on the frame the hold begins; later frames keep its state from one
    // poll to the next.
    if (!holding_) pointer_.reset();
    holding_ = true;
    engine.app().framesHeld = true;
}

void AchievementsScreen::endGui(World& engine) {
    if (holding_ && client_->achievementsScreenOpen() && CardPainter::available()) {
        pointer_.poll();
        CardPainter painter(pointer_);
        draw(painter);
    }
    // Tested again after drawing, since draw() may just have closed the screen; the hold then ends
    // in the same pass.
    if (holding_ && !client_->achievementsScreenOpen()) {
        holding_ = false;
        engine.app().framesHeld = false;
    } else if (holding_) {
        engine.app().framesHeld = true;
    }
}

void AchievementsScreen::draw(CardPainter& p) {
    const float u = p.unit();
    p.backdrop(0.85f);
    const auto& all = client_->catalogue();
    const float rowH = 52;
    // The height grows with the list so that the rows clear the button. Ten rows make 310 + 520 =
    // 830 units: they end at 172 + 520 = 692, and the button starts at 830 - 90 = 740.
    CardRect card = p.card(1100, 310 + rowH * static_cast<float>(all.size()), kAccent);
    const float cx = card.x + card.w / 2;
    int unlocked = 0;
    for (const auto& a : all)
        if (client_->unlockedAt(a.id)) ++unlocked;
    // The header carries the title and the tally, as the other cards carry their two lines.
    const std::string summary = std::to_string(unlocked) + " of " + std::to_string(all.size()) + " unlocked" +
                                (client_->localUserAuthenticated() ? "  -  " + client_->playerName() : "  -  not signed in");
    p.text("ACHIEVEMENTS", cx, card.y + 26 * u, 44, IM_COL32(255, 255, 255, 255));
    p.text(summary, cx, card.y + 90 * u, 28, IM_COL32(255, 255, 255, 220));
    float y = card.y + 172 * u;
    for (const auto& a : all) {
        auto when = client_->unlockedAt(a.id);
        const unsigned titleColor = when ? IM_COL32(255, 230, 150, 255) : IM_COL32(190, 195, 210, 255);
        p.text(when ? "*" : "-", card.x + 60 * u, y, 34, titleColor);
        p.text(a.title, card.x + 110 * u, y, 32, titleColor, false);
        p.text(a.description, card.x + 390 * u, y + 4 * u, 26, IM_COL32(170, 176, 195, 255), false);
        p.text(when ? "Unlocked " + dateText(*when) : "Locked", card.x + card.w - 300 * u, y + 4 * u, 26,
               when ? IM_COL32(120, 230, 140, 255) : IM_COL32(120, 124, 140, 255), false);
        y += rowH * u;
    }
    if (p.button({cx - 150 * u, card.y + card.h - 90 * u, 300 * u, 64 * u}, "Close", true, kAccent, CardPainter::Key::Escape))
        client_->closeAchievementsScreen();
}

}  // namespace dune
