// The full-screen cards (test video, interstitial, achievements) fit every shape of screen the
// game's own screens fit (their buttons are laid out inside the card).
#include <gtest/gtest.h>

#include "platform/ads/CardPainter.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/Presentation.h"
#include "platform/engine/ui/UiSystem.h"

using namespace dune;

namespace {

TEST(CardFit, EveryCardAndItsButtonStayOnTheScreenAtEveryShape) {
    Engine engine;
    installHeadlessSystems(engine);
    UiSystem* ui = engine.system<UiSystem>();
    ASSERT_TRUE(ui);
    struct Size {
        float w, h;
    } sizes[] = {{1024, 768}, {800, 600}, {1280, 800}, {1280, 720}, {2340, 1080}, {2560, 1080}, {900, 900}};
    // The cards' sizes in reference units (the achievements card with its ten rows).
    struct Card {
        const char* name;
        float w, h;
    } cards[] = {{"test video", 1100, 640}, {"interstitial", 1200, 700}, {"achievements", 1100, 830}};
    const float accent[3] = {1, 0.5f, 0};
    CardPointer pointer;
    for (const Size& s : sizes) {
        ui->setScreenSize({s.w, s.h});
        ui->beginGui(engine);
        ASSERT_TRUE(CardPainter::available());
        CardPainter p(pointer);
        for (const Card& c : cards) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(s.w)) + "x" + std::to_string(int(s.h)));
            CardRect r = p.card(c.w, c.h, accent);
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.w, s.w);
            EXPECT_LE(r.y + r.h, s.h);
        }
        ui->endGui(engine);
    }
}

}  // namespace
