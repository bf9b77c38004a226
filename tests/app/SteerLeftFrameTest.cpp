// Level 1 drawn offscreen with the car steered left: on the picture the car's nose is left of
// its tail, as a player holding the left button expects to see it.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "app/automation/AutomationDriver.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/SceneRenderer.h"
#include "support/TempDir.h"
#include "support/SkipOrFail.h"

using namespace dune;

namespace {

// The screen x of the pixels of one marker colour (exact, as an emissive mesh draws it), or -1.
double centroidX(const std::vector<unsigned char>& px, int w, int h, int r, int g, int b) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels lie row by row, four bytes each: with w = 320, the pixel at x = 10, y = 2
            // starts at byte (2 * 320 + 10) * 4 = 2600.
            const unsigned char* c = &px[(static_cast<size_t>(y) * w + x) * 4];
            if (std::abs(c[0] - r) < 40 && std::abs(c[1] - g) < 40 && std::abs(c[2] - b) < 40) sum += x, ++n;
        }
    // Four matching pixels or fewer count as no marker, which also keeps the division away from n
    // = 0. Real means are never below 0, so -1 cannot be mistaken for one.
    return n > 4 ? sum / n : -1;
}

// A glowing ball on the car at a point of its own frame.
void marker(Engine& e, SceneObject& car, const char* name, Vec3 local, Color color) {
    // As a child of the car, the ball moves and turns with it.
    SceneObject* o = e.createObject(name, &car);
    o->setLocalPosition(local);
    auto* m = o->addComponent<MeshRenderer>();
    m->mesh = "sphere";
    m->radius = 0.45f;
    m->material = "emissive";
    m->color = color;
    m->castShadows = false;
    e.activateNew(*o);
}

}  // namespace

TEST(SteerLeftFrame, TheCarSteeredLeftPointsToTheLeftOfThePicture) {
    test::TempDir dir;
    AppOptions options;
    options.offscreen = true;
    options.automation = true;
    options.width = 320;
    options.height = 180;
    options.profileDir = dir.path().string();
    std::string error;
    auto session = GameSession::create(options, error);
    if (!session) DUNE_SKIP_OR_FAIL() << "no offscreen surface here: " << error;
    std::ostringstream out;
    AutomationDriver driver(out);  // let go of before the session
    driver.attach(*session);
    // Runs one command and checks its reply. The stream is emptied first, so the last line left in
    // it belongs to this command; a reply without "ok" counts as a failure.
    auto send = [&](const std::string& line) {
        out.str("");
        driver.handleLine(line);
        std::string last, l;
        std::istringstream in(out.str());
        while (std::getline(in, l)) last = l;
        auto reply = nlohmann::json::parse(last);
        EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << last;
    };
    // Car and level are chosen before the scene is loaded.
    send(R"({"cmd":"set","static":"SelectCarManager.car1Play","value":true})");
    send(R"({"cmd":"set","static":"SelectLevelManager.Level1_Play","value":true})");
    send(R"({"cmd":"load","scene":"Car1_Level"})");
    send(R"({"cmd":"step","frames":60})");
    send(R"({"cmd":"call","component":"CarChange","command":"GAME_PLAY"})");
    // Gas is never let go, so the car is still under power during the steering below.
    send(R"({"cmd":"hold","name":"Gas","down":true})");
    send(R"({"cmd":"step","frames":60})");

    Engine& e = session->engine();
    SceneObject* car = e.findWithTag("Player");
    ASSERT_NE(car, nullptr);
    const Color nose = Color::rgba8(255, 0, 255), tail = Color::rgba8(0, 255, 255);
    // Both markers sit on the car's centre line at one height, 2.6 ahead and 2.6 behind, so a
    // sideways gap between them in the picture comes from the way the car points relative to the
    // view.
    marker(e, *car, "NoseMarker", {0, 1.6f, 2.6f}, nose);
    marker(e, *car, "TailMarker", {0, 1.6f, -2.6f}, tail);

    auto noseMinusTail = [&] {
        int w = 0, h = 0;
        auto px = e.system<SceneRenderer>()->readFrame(w, h);
        double n = centroidX(px, w, h, 255, 0, 255), t = centroidX(px, w, h, 0, 255, 255);
        EXPECT_GE(n, 0) << "the nose marker is not in the picture";
        EXPECT_GE(t, 0) << "the tail marker is not in the picture";
        // The gap is a share of the picture's width: nose at 150 and tail at 160 of 320 give -10 /
        // 320, about -0.031, which passes the steered limit of -0.02.
        return (n - t) / w;
    };
    // The markers were added after the last frame was drawn, so one more is needed before they can
    // be read from the picture.
    send(R"({"cmd":"step","frames":1})");
    const float straight = static_cast<float>(noseMinusTail());
    EXPECT_LT(std::abs(straight), 0.03f) << "driving straight, the nose is ahead of the tail";

    send(R"({"cmd":"hold","name":"Left","down":true})");
    send(R"({"cmd":"step","frames":30})");
    // The heading is checked apart from the picture, so a failure shows whether the car did not
    // turn or was drawn the wrong way round.
    const Vec3 heading = car->forward();
    EXPECT_LT(heading.x, -0.05f) << "the car itself turned toward -x, its left";
    const float steered = static_cast<float>(noseMinusTail());
    EXPECT_LT(steered, -0.02f) << "steered left, the car's nose is drawn left of its tail";
    Log::setEchoToStderr(false);
}
