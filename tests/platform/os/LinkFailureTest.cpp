// A link the desktop cannot open (no opener, no browser) is named to the player in a toast,
// not left as lines on a terminal nobody reads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/os/DesktopOperatingSystem.h"
#include "platform/engine/ui/Toasts.h"
#include "support/TempDir.h"

using namespace dune;

namespace {

const std::string kUrl = "https://store.example.invalid/store/apps/details?id=com.example.dunebolt";

// Runs frames until a toast shows or the wait is over; the toasts shown then.
std::vector<std::string> toastsAfterOpening(const std::string& opener, int waitMs = 2000) {
    Engine engine;
    // Shared between this function, which opens the address, and the toast system, which watches
    // the same object for failures.
    auto os = std::make_shared<DesktopOperatingSystem>(opener);
    Toasts& toasts = Toasts::of(engine);
    engine.addSystem(std::make_unique<LinkFailureToasts>(os));
    os->openURL(kUrl);
    // The opener is a separate process that ends in its own time, so the limit is real time and
    // not game time. With the default 2000 ms and a 10 ms sleep per round, at most about 200
    // frames run.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (toasts.shown().empty() && std::chrono::steady_clock::now() < until) {
        engine.frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> texts;
    // The texts are copied out because the toasts belong to the engine, which is destroyed on
    // return.
    for (auto& t : toasts.shown()) texts.push_back(t.text);
    return texts;
}

// Writes a shell script to act as the opener. It needs the execute bits of mode 0755, or starting
// it would fail and each case would look like a missing opener.
std::string script(const test::TempDir& dir, const std::string& name, const std::string& body) {
    auto p = dir.write(name, "#!/bin/sh\n" + body + "\n");
    chmod(p.c_str(), 0755);
    return p.string();
}

TEST(LinkFailure, AnOpenerThatFailsOrIsMissingShowsAToastNamingTheAddress) {
    test::TempDir dir;
    // why is the part of the warning that tells the causes apart: a script that runs and exits
    // with 3 gives its status, a path with no file gives a failed start.
    struct Case {
        const char* what;
        std::string opener;
        const char* why;
    } cases[] = {
        {"no browser", script(dir, "no-browser", "echo 'xdg-open: no method available for opening' >&2; exit 3"), "status 3"},
        {"no opener at all", (dir / "missing-opener").string(), "cannot start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        auto texts = toastsAfterOpening(c.opener);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], "No browser could open " + kUrl);
        // Asserted before the next line, whose message calls lines().back() and so needs at least
        // one captured line.
        ASSERT_EQ(log.count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.contains(kUrl) && log.contains(c.why)) << log.lines().back().text;
    }
}

TEST(LinkFailure, AnAddressThatOpensShowsNothing) {
    test::TempDir dir;
    LogCapture log;
    // With no toast to end the loop the whole wait is spent, so 300 ms is given in place of the
    // default 2000.
    EXPECT_TRUE(toastsAfterOpening(script(dir, "opens", "exit 0"), 300).empty());
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

}  // namespace
