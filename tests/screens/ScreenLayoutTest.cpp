// Every screen and panel fits every shape of screen a player has: 4:3 tablets, 16:10, 16:9,
// long phones, 21:9 and a tablet held upright. At each size every button that shows lies
// wholly on the screen and no two of them overlap or lies over a read-out (the course's clock,
// target and speed, a finished level's stars and scores); a toast covers none of them. On a
// phone (844 x 390 CSS pixels, held landscape) every button a finger presses is at least
// 44 x 44 and every text at least 11 pixels high, as the platforms' own guidelines ask.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/input/KeyboardHint.h"
#include "platform/engine/ui/ReadOutArea.h"
#include "platform/engine/ui/PointerHoldTarget.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/engine/ui/UiWidgets.h"
#include "platform/engine/ui/Toasts.h"
#include "support/ConsoleSession.h"
#include "support/TempDir.h"

using namespace dune;
using Json = nlohmann::json;

namespace {

struct ScreenSize {
    const char* shape;
    float w, h;
    bool phone = false;  // in CSS pixels of a phone: the finger and text minimums hold
};
const ScreenSize kSizes[] = {
    {"4:3", 1024, 768},
    {"4:3", 800, 600},
    {"16:10", 1280, 800},
    {"16:9", 1280, 720},
    {"16:9", 1920, 1080},
    {"19.5:9", 2340, 1080},
    {"21:9", 2560, 1080},
    {"a window resized square", 900, 900},
    {"a phone, 19.5:9", 844, 390, true},
    {"a tablet upright, 3:4", 768, 1024},
};
constexpr float kFingerPixels = 44;  // the smallest button a finger presses, CSS pixels
constexpr float kTextPixels = 11;    // the smallest text, CSS pixels

// A screen or panel as the player reaches it, through the QA console.
struct ScreenState {
    const char* name;
    std::vector<std::string> commands;
    bool buttonless = false;  // a screen a player only waits on
};

const std::string kCourse = R"({"cmd":"set","static":"SelectCarManager.car3Play","value":true})"
                            "\n"
                            R"({"cmd":"set","static":"SelectLevelManager.Level4_Play","value":true})"
                            "\n"
                            R"({"cmd":"load","scene":"Car3_Level"})"
                            "\n"
                            R"({"cmd":"step","frames":90})";
const std::string kDriving = kCourse +
                             "\n"
                             R"({"cmd":"call","component":"CarChange","command":"GAME_PLAY"})"
                             "\n"
                             R"({"cmd":"step","frames":60})";

std::vector<ScreenState> states() {
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    };
    const std::string garage = R"({"cmd":"load","scene":"SelectCarScene"})"
                               "\n"
                               R"({"cmd":"step","frames":10})";
    const std::string carousel = R"({"cmd":"load","scene":"SelectLevel"})"
                                 "\n"
                                 R"({"cmd":"step","frames":10})";
    std::vector<ScreenState> all = {
        {"splash", lines(R"({"cmd":"load","scene":"Splash"})"
                         "\n"
                         R"({"cmd":"step","frames":30})"),
         true},
        {"garage", lines(garage)},
        {"garage, car 3", lines(garage + "\n"
                                         R"({"cmd":"call","component":"SelectCarManager","command":"NEXT_CAR"})"
                                         "\n"
                                         R"({"cmd":"call","component":"SelectCarManager","command":"NEXT_CAR"})")},
        {"garage, settings", lines(garage + "\n"
                                            R"({"cmd":"call","component":"SelectCarManager","command":"SETTING"})"
                                            "\n"
                                            R"({"cmd":"step","frames":90})")},
        {"garage, more coins", lines(garage + "\n"
                                              R"({"cmd":"call","component":"SelectCarManager","command":"MORE_COINS"})"
                                              "\n"
                                              R"({"cmd":"step","frames":90})")},
        {"garage, exit", lines(garage + "\n"
                                        R"({"cmd":"key","key":"back"})"
                                        "\n"
                                        R"({"cmd":"step","frames":5})")},
        {"garage, privacy notice closed", lines(garage + "\n"
                                                         R"({"cmd":"call","component":"SelectCarManager","command":"privacy_imgg"})"
                                                         "\n"
                                                         R"({"cmd":"step","frames":2})")},
        {"carousel, level 1", lines(carousel)},
        {"carousel, level 2", lines(carousel + "\n"
                                               R"({"cmd":"focus","level":2})")},
        {"carousel, level 10", lines(carousel + "\n"
                                                R"({"cmd":"focus","level":10})")},
        {"carousel, level 20", lines(carousel + "\n"
                                                R"({"cmd":"focus","level":20})")},
        {"carousel, loading", lines(carousel + "\n"
                                               R"({"cmd":"set","ref":"SelectLevelManager.LoadingScree","active":true})"),
         true},
        {"course, staging", lines(kCourse)},
        {"course, driving", lines(kDriving)},
        {"course, paused", lines(kDriving + "\n"
                                            R"({"cmd":"call","component":"LevelManager","command":"PAUSE"})"
                                            "\n"
                                            R"({"cmd":"step","frames":5})")},
        {"course, upgrade", lines(kDriving + "\n"
                                             R"({"cmd":"call","component":"LevelManager","command":"UPGRADE"})"
                                             "\n"
                                             R"({"cmd":"step","frames":90})")},
        {"course, game over", lines(kDriving + "\n"
                                               R"({"cmd":"set","name":"GameOverPanel","active":true})")},
        {"course, level complete", lines(kDriving + "\n"
                                                    R"({"cmd":"set","name":"LevelCompletePanel","active":true})"
                                                    "\n"
                                                    R"({"cmd":"set","name":"ReplayButton","active":true})"
                                                    "\n"
                                                    R"({"cmd":"set","name":"ShareButton","active":true})")},
        {"course, replay", lines(kDriving + "\n"
                                            R"({"cmd":"set","name":"LevelCompletePanel","active":true})"
                                            "\n"
                                            R"({"cmd":"set","name":"LevelCompletePanelCard","active":false})"
                                            "\n"
                                            R"({"cmd":"set","name":"ReplayBar","active":true})")},
        {"course, a friend's ghost", lines(kCourse + "\n"
                                                     R"({"cmd":"set","name":"RaceGhostButton","active":true})")},
        {"course, tilt steering", lines(R"({"cmd":"set","static":"SelectCarManager.Tilt","value":true})"
                                        "\n"
                                        R"({"cmd":"set","static":"SelectCarManager.Touch","value":false})"
                                        "\n" +
                                        kDriving)},
        {"menu", lines(R"({"cmd":"load","scene":"Level_1"})"
                       "\n"
                       R"({"cmd":"step","frames":5})")},
    };
    return all;
}

struct Shown {
    std::string name;
    Vec2 min, max;
    bool pressable = true;  // a finger presses it (side levels of the strip only scroll it)
};

// Key hints show only where there is a keyboard, never on a phone.
bool keyboardOnly(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->getComponent<KeyboardHint>()) return true;
    return false;
}

bool catchesPresses(const SceneObject& o) {
    for (auto& c : o.components())
        if (c->enabled() && (dynamic_cast<Button*>(c.get()) || dynamic_cast<Slider*>(c.get()) || dynamic_cast<PointerHoldTarget*>(c.get())))
            return true;
    return false;
}

struct Buttons {
    std::vector<Shown> visible;    // what a player sees and can press
    std::vector<Shown> offScreen;  // laid out wholly beyond the screen's edges
};

// The buttons (and sliders and driving controls) of the layout: those a player sees (on the
// screen at all, not scrolled out of a mask, not covered where a press would land on them) and
// those wholly off the screen.
Buttons buttonsOf(const UiLayout& layout) {
    Buttons out;
    const Vec2 screen = layout.screenSize();
    for (const UiNode& n : layout.nodes()) {
        if (n.parent < 0 || !catchesPresses(*n.object)) continue;
        const bool masked = n.clipMin != Vec2(0) || n.clipMax != screen;
        if (masked && !n.shows()) continue;  // scrolled out of its window
        if (n.screenMax.x <= 0 || n.screenMax.y <= 0 || n.screenMin.x >= screen.x || n.screenMin.y >= screen.y) {
            out.offScreen.push_back({n.object->path(), n.screenMin, n.screenMax});
            continue;
        }
        if (!n.shows()) continue;
        Vec2 a = n.visibleMin(), b = n.visibleMax();
        Vec2 centre = glm::clamp((a + b) * 0.5f, Vec2(0), screen);
        const UiNode* top = layout.hitTest(centre);
        bool covered = top && top != &n;
        for (const UiNode* p = top; covered && p; p = p->parent >= 0 ? &layout.nodes()[p->parent] : nullptr)
            if (p == &n) covered = false;  // its own icon or label
        if (covered) continue;
        const Button* button = n.object->getComponent<Button>();
        out.visible.push_back({n.object->path(), a, b, !button || button->interactable});
    }
    return out;
}

// Every text that shows, with its height in pixels.
std::vector<std::pair<std::string, float>> textsOf(const UiLayout& layout) {
    std::vector<std::pair<std::string, float>> out;
    for (const UiNode& n : layout.nodes()) {
        if (n.parent < 0 || !n.shows()) continue;
        if (keyboardOnly(*n.object)) continue;
        if (auto* t = n.object->getComponent<Text>(); t && t->enabled() && !t->text.empty() && t->color.a > 0.002f)
            out.emplace_back(n.object->path() + " \"" + t->text + "\"", t->fontSize * n.pixelScale);
    }
    return out;
}

// What the player reads where it shows: the heads-up chips, a finished level's stars and scores.
// Those a panel lies over are not read while it is up.
std::vector<Shown> readOuts(const UiLayout& layout) {
    auto within = [&](const UiNode* inner, const UiNode* outer) {
        for (const UiNode* p = inner; p; p = p->parent >= 0 ? &layout.nodes()[p->parent] : nullptr)
            if (p == outer) return true;
        return false;
    };
    std::vector<Shown> out;
    for (const UiNode& n : layout.nodes()) {
        if (n.parent < 0 || !n.shows() || !n.object->getComponent<ReadOutArea>()) continue;
        const UiNode* top = layout.hitTest((n.visibleMin() + n.visibleMax()) * 0.5f);
        if (top && !within(top, &n) && !within(&n, top)) continue;
        out.push_back({n.object->path(), n.visibleMin(), n.visibleMax()});
    }
    return out;
}

bool overlap(Vec2 a0, Vec2 a1, Vec2 b0, Vec2 b1) { return a0.x < b1.x && b0.x < a1.x && a0.y < b1.y && b0.y < a1.y; }

std::string describe(const Shown& s) {
    std::ostringstream o;
    o << s.name << " [" << s.min.x << "," << s.min.y << " - " << s.max.x << "," << s.max.y << "]";
    return o.str();
}

class ScreenLayout : public ::testing::TestWithParam<ScreenState> {};

TEST_P(ScreenLayout, EveryVisibleButtonIsOnScreenAndNoneOverlapAtEveryShape) {
    const ScreenState& state = GetParam();
    test::TempDir profile;
    test::ConsoleSession console;
    AppOptions o;
    o.profileDir = (profile / "p").string();
    std::string error;
    ASSERT_TRUE(console.open(o, error)) << error;
    for (const std::string& line : state.commands) ASSERT_EQ(console.reply(line)["ok"], true) << line;
    Engine& engine = console.session().engine();
    UiSystem* ui = engine.system<UiSystem>();
    ASSERT_TRUE(ui);

    std::map<std::string, std::string> shownAt;  // button -> a size it shows at
    std::map<std::string, std::string> goneAt;   // button -> a size it is off the screen at
    int seen = 0;
    for (const ScreenSize& size : kSizes) {
        const std::string where = std::to_string(int(size.w)) + "x" + std::to_string(int(size.h)) + " (" + size.shape + ")";
        SCOPED_TRACE(std::string(state.name) + " at " + where);
        ui->setScreenSize({size.w, size.h});
        Toasts::of(engine).clear();  // one toast at each size, not the ones of the sizes before
        Toasts::of(engine).show("Achievement unlocked: Keen Rider");
        engine.frame(1.0f / 60);  // a frame at this size: layout steps and the toast run
        Buttons all = buttonsOf(ui->layoutNow(engine));
        const auto& buttons = all.visible;
        seen += static_cast<int>(buttons.size());
        if (size.phone) {
            for (const Shown& b : buttons) {
                if (!b.pressable) continue;
                EXPECT_TRUE(b.max.x - b.min.x >= kFingerPixels - 0.01f && b.max.y - b.min.y >= kFingerPixels - 0.01f)
                    << describe(b) << " is smaller than a finger (" << kFingerPixels << " px)";
            }
            for (const auto& [text, px] : textsOf(ui->layoutNow(engine))) {
                EXPECT_GE(px, kTextPixels - 0.01f) << "the text \"" << text << "\" is " << px << " px high";
            }
        }
        for (const Shown& b : buttons) {
            shownAt.emplace(b.name, where);
            EXPECT_TRUE(b.min.x >= -0.5f && b.min.y >= -0.5f && b.max.x <= size.w + 0.5f && b.max.y <= size.h + 0.5f)
                << describe(b) << " is not wholly on the screen";
        }
        for (const Shown& b : all.offScreen) goneAt.emplace(b.name, where);
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlap(buttons[i].min, buttons[i].max, buttons[j].min, buttons[j].max))
                    << describe(buttons[i]) << " overlaps " << describe(buttons[j]);
        const std::vector<Shown> shownReadOuts = readOuts(ui->layoutNow(engine));
        for (const Shown& k : shownReadOuts)
            for (const Shown& b : buttons)
                EXPECT_FALSE(overlap(k.min, k.max, b.min, b.max)) << describe(b) << " lies over the read-out " << describe(k);
        for (const auto& t : Toasts::of(engine).lastRects()) {
            EXPECT_TRUE(t.min.x >= 0 && t.min.y >= 0 && t.max.x <= size.w && t.max.y <= size.h) << "the toast leaves the screen";
            for (const Shown& b : buttons)
                EXPECT_FALSE(overlap(t.min, t.max, b.min, b.max)) << "the toast " << describe({"", t.min, t.max}) << " covers " << describe(b);
            for (const Shown& k : shownReadOuts)
                EXPECT_FALSE(overlap(t.min, t.max, k.min, k.max)) << "the toast covers " << describe(k);
        }
    }
    // Out of view on purpose (a panel slid away) is out of view at every size; a button that a
    // wider screen shows and a narrower one loses has fallen off its edge.
    for (const auto& [name, where] : goneAt)
        if (auto it = shownAt.find(name); it != shownAt.end())
            ADD_FAILURE() << state.name << ": " << name << " shows at " << it->second << " but is off the screen at " << where;
    if (state.buttonless) EXPECT_EQ(seen, 0) << "a screen to wait on shows buttons";
    else EXPECT_GT(seen, 0) << "no buttons found: the state was not reached";
}

std::string stateName(const ::testing::TestParamInfo<ScreenState>& info) {
    std::string n;
    for (char c : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenLayout, ::testing::ValuesIn(states()), stateName);

}  // namespace

namespace {

// Layouts can be checked from outside the game too: the QA console reports where an interface
// object sits on the screen and how it is anchored.
TEST(ScreenLayoutConsole, ObjectReportsItsRectInScreenPixelsAndItsAnchors) {
    test::TempDir profile;
    test::ConsoleSession console;
    AppOptions o;
    o.profileDir = (profile / "p").string();
    o.width = 800;
    o.height = 600;
    o.sizeGiven = true;
    std::string error;
    ASSERT_TRUE(console.open(o, error)) << error;
    ASSERT_EQ(console.reply(std::string(R"({"cmd":"load","scene":"SelectLevel"})"))["ok"], true);
    // The next-level arrow: 124 units square, 110 in from the right edge, 10 below the middle,
    // on a canvas of 1080 units to the screen's 600 pixels.
    Json arrow = console.reply(std::string(R"({"cmd":"object","name":"NextLevel"})"));
    ASSERT_EQ(arrow["ok"], true) << arrow;
    const float u = 600.0f / 1080;
    const float expected[4] = {800 - 172 * u, 300 - 52 * u, 124 * u, 124 * u};
    ASSERT_EQ(arrow["rect"].size(), 4u) << arrow;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(arrow["rect"][i].get<float>(), expected[i], 0.01f) << i << ": " << arrow["rect"];
    EXPECT_EQ(arrow["anchorMin"], Json::array({1, 0.5}));
    EXPECT_EQ(arrow["anchorMax"], Json::array({1, 0.5}));
    EXPECT_EQ(arrow["anchoredPosition"], Json::array({-110, -10}));

    Json hidden = console.reply(std::string(R"({"cmd":"object","ref":"SelectLevelManager.LoadingScree"})"));
    EXPECT_TRUE(hidden["rect"].is_null()) << "an inactive overlay has no place on the screen: " << hidden;
    EXPECT_FALSE(console.reply(std::string(R"({"cmd":"object","name":"Main Camera"})")).contains("rect")) << "not an interface object";
}

}  // namespace
