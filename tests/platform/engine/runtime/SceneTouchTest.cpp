#include <gtest/gtest.h>

#include "../ui/UiTestScene.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Camera.h"

using namespace dune;

namespace {

struct TouchCount : Component {
    int touches = 0;
    void onMouseDown() override { ++touches; }
};

// The runtime joins the UI, the camera and the physics: a press that no widget catches goes down
// the first active camera's ray to the collider under it, and a press on a widget stays there.
TEST(SceneTouch, APressNoWidgetCatchesTouchesTheColliderUnderIt) {
    test::UiTestScene s;
    SceneObject* eye = s.engine.createObject("Camera");
    eye->addComponent<Camera>();
    SceneObject* box = s.engine.createObject("Box");
    box->setPosition({0, 0, 10});
    box->addComponent<BoxCollider>();
    auto* count = box->addComponent<TouchCount>();
    s.engine.activateNew(*eye);
    s.engine.activateNew(*box);
    s.engine.frame(1.0f / 60);  // the box joins the physics world

    s.press({960, 540});
    s.release({960, 540});
    EXPECT_EQ(count->touches, 1) << "the press in the middle of the screen is over the box";

    s.press({10, 10});
    s.release({10, 10});
    EXPECT_EQ(count->touches, 1) << "a press in the corner is over nothing";

    s.addButton("Cover", nullptr, {0, 0}, {400, 400});
    s.press({960, 540});
    s.release({960, 540});
    EXPECT_EQ(count->touches, 1) << "the button over the box takes the press";
}

}  // namespace
