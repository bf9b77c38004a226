#pragma once
// A course frame to compare between two ways of making a session: level 1 with car 1, a second
// down the road under gas, driven through the QA console and read back from the renderer.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/automation/AutomationDriver.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/render/SceneRenderer.h"

namespace dune::test {

// The options of a small offscreen session for that frame (320x180, the QA console on), saving
// into `profileDir`, through OpenGL ES when `gles`.
inline AppOptions courseFrameOptions(const std::string& profileDir, bool gles) {
    AppOptions options;
    options.offscreen = true;
    options.automation = true;
    options.gles = gles;
    options.width = 320;
    options.height = 180;
    options.profileDir = profileDir;
    return options;
}

// Drives `session` as above (every console command must answer ok) and returns the frame drawn.
inline std::vector<unsigned char> driveLevel1AndReadFrame(GameSession& session, int& width, int& height) {
    std::ostringstream out;
    AutomationDriver driver(out);  // let go of before the session
    driver.attach(session);
    for (const char* line : {R"({"cmd":"set","static":"SelectCarManager.car1Play","value":true})",
                             R"({"cmd":"set","static":"SelectLevelManager.Level1_Play","value":true})",
                             R"({"cmd":"load","scene":"Car1_Level"})", R"({"cmd":"step","frames":60})",
                             R"({"cmd":"call","component":"CarChange","command":"GAME_PLAY"})",
                             R"({"cmd":"hold","name":"Gas","down":true})", R"({"cmd":"step","frames":60})"}) {
        out.str("");
        driver.handleLine(line);
        std::string last, l;
        std::istringstream in(out.str());
        while (std::getline(in, l)) last = l;
        EXPECT_TRUE(nlohmann::json::parse(last).value("ok", false)) << line << " -> " << last;
    }
    std::vector<unsigned char> pixels = session.engine().system<SceneRenderer>()->readFrame(width, height);
    driver.detach();
    Log::setEchoToStderr(false);
    return pixels;
}

}  // namespace dune::test
