#include <gtest/gtest.h>

#include "platform/engine/ui/Gui.h"
#include "platform/engine/ui/UiTestScene.h"

using namespace dune;
using dune::test::UiTestScene;

namespace {
// A debug read-out drawn in the immediate-mode pass, as game components do.
struct ReadOut : Component {
    int passes = 0;
    bool activeInPass = false;
    void onGUI() override {
        ++passes;
        activeInPass = gui::active();
        gui::label({300, 5, 30, 30}, "0.25");
        gui::box({0, 0, 10, 10}, {1, 0, 0, 1});
        gui::button({10, 10, 100, 40}, "OK");
    }
};
}  // namespace

// Without a window the GUI pass still runs every frame, and what draws in it gets a GUI frame to
// draw into; only the drawing goes. A pass where nothing draws builds no frame at all.
TEST(GuiPass, RunsHeadlessEveryFrameAndOnlyThere) {
    UiTestScene s;
    for (int i = 0; i < 3; ++i) s.engine.frame(1.0f / 60);
    EXPECT_EQ(s.ui->drawData(), nullptr);
    SceneObject* o = s.engine.createObject("ReadOut");
    auto* r = o->addComponent<ReadOut>();
    s.engine.activateNew(*o);
    for (int i = 0; i < 3; ++i) s.engine.frame(1.0f / 60);
    EXPECT_EQ(r->passes, 3);
    EXPECT_TRUE(r->activeInPass);
    EXPECT_FALSE(gui::active());  // outside the pass the helpers do nothing
    gui::label({0, 0, 10, 10}, "ignored");
    EXPECT_NE(s.ui->drawData(), nullptr);
}
