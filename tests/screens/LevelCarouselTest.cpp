/*
 * Exercises the level strip headlessly: which button is enlarged, where drags, swipes and arrows
 * leave it, and how presses on it are routed. Each test registers a "Strip" scene whose builder
 * creates the buttons and then adds the carousel, so the carousel pointer is set only once
 * loadSceneNow has run. The fixture tests call the carousel's drag methods directly, while the
 * CarouselPointer tests send screen points through UiLayout and PointerRouter. Movement needs
 * engine frames, but the target index is already decided when the finger lets go.
 */
#include <gtest/gtest.h>

#include "platform/engine/ui/UiWidgets.h"
#include "screens/LevelCarousel.h"
#include "state/CrossSceneState.h"
#include "platform/engine/data/RegistryBuilders.h"
#include "screens/ScreenTestKit.h"

using namespace dune;
using namespace dune::testkit;

namespace {

struct Carousel : ::testing::Test {
    ScreenWorld world;
    LevelCarousel* carousel = nullptr;
    void SetUp() override {
        world.scenes->add("Strip", [this](Engine& e) {
            SceneObject* strip = e.createObject("Strip");
            for (int i = 1; i <= 20; ++i) {
                SceneObject* b = e.createObject("Level" + std::to_string(i), strip);
                b->addComponent<RectTransform>();
                b->addComponent<Button>();
            }
            carousel = strip->addComponent<LevelCarousel>();
        });
        ASSERT_TRUE(world.engine.loadSceneNow("Strip"));
    }
    // Returns zero-based child indices, so "Level1" is 0 and "Level20" is 19. A scale of 1.5
    // counts as enlarged; returning a list lets a test catch none or two at once.
    std::vector<int> enlarged() const {
        std::vector<int> out;
        const auto& buttons = carousel->gameObject().children();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->localScale().x >= 1.5f) out.push_back(static_cast<int>(i));
        return out;
    }
    // Gives up after 600 frames, ten seconds of game time, so a strip that never comes to rest
    // fails the next expectation instead of hanging the run.
    void settle() {
        for (int i = 0; i < 600 && !carousel->settled(); ++i) world.engine.frame(1.0f / 60);
    }
};

}  // namespace

TEST_F(Carousel, ExactlyTheButtonNearestTheCentreIsEnlargedWhereverTheStripRests) {
    EXPECT_EQ(enlarged(), std::vector<int>{0});
    carousel->pointerDragBegin();
    // The steps are increments: they add up to 100, 170, 179 and 180 units to the left. Checking
    // on each side of the halfway point catches a moment with two enlarged buttons or none.
    for (float dx : {-100.0f, -70.0f, -9.0f, -1.0f}) {  // a drag to 0.5 steps and on past it
        carousel->pointerDrag(Vec2(dx, 0));
        world.engine.frame(1.0f / 60);
        ASSERT_EQ(enlarged().size(), 1u);
        // lround takes halves away from zero, so a strip resting at exactly 0.5 must enlarge
        // button 1, not button 0.
        EXPECT_EQ(enlarged()[0], static_cast<int>(std::lround(carousel->position())));
    }
    carousel->pointerDragEnd(Vec2(0));
    settle();
    EXPECT_EQ(enlarged(), std::vector<int>{1});
}

TEST(CarouselReopened, OpensOnTheLevelChosenLastInThisRun) {
    ScreenWorld world;
    // Must be set before the scene loads, since the carousel is expected to open there. Level 9 is
    // child 8.
    SelectLevelState::Level9_Play = true;
    LevelCarousel* carousel = nullptr;
    world.scenes->add("Strip", [&](Engine& e) {
        SceneObject* strip = e.createObject("Strip");
        for (int i = 1; i <= 20; ++i) e.createObject("Level" + std::to_string(i), strip)->addComponent<RectTransform>();
        carousel = strip->addComponent<LevelCarousel>();
    });
    ASSERT_TRUE(world.engine.loadSceneNow("Strip"));
    EXPECT_EQ(carousel->targetIndex(), 8);
    // No frame has run yet, so the strip has to open already at rest on the level rather than
    // slide to it.
    EXPECT_TRUE(carousel->settled());
    EXPECT_GE(carousel->gameObject().children()[8]->localScale().x, 1.5f);
}

TEST_F(Carousel, ScalesStayOnTheirSideOfTheThreshold) {
    // Half a step is the farthest the nearest button can be from the centre, and the closest its
    // neighbour can come. At that tie the scales must fall on opposite sides of 1.5, or enlarged()
    // would find two buttons or none.
    EXPECT_GE(carousel->scaleFor(0.5f, true), 1.5f);
    EXPECT_FLOAT_EQ(carousel->scaleFor(0, true), carousel->focusScale);
    EXPECT_LT(carousel->scaleFor(0.5f, false), 1.5f);
    EXPECT_FLOAT_EQ(carousel->scaleFor(3, false), carousel->sideScale);
}

TEST_F(Carousel, FocusArrowsAndSwipesSettleOnAButtonWithinTheStrip) {
    carousel->focusIndex(11);
    settle();
    EXPECT_EQ(enlarged(), std::vector<int>{11});
    carousel->NEXT();
    settle();
    EXPECT_EQ(carousel->targetIndex(), 12);
    // Past the end of the twenty buttons: the index is held to the last one, 19.
    carousel->focusIndex(40);
    settle();
    EXPECT_EQ(enlarged(), std::vector<int>{19});
    carousel->pointerDragBegin();
    carousel->pointerDrag(Vec2(30, 0));
    carousel->pointerDragEnd(Vec2(4000, 0));  // a short fast swipe to the right goes back one level
    settle();
    EXPECT_EQ(carousel->targetIndex(), 18);
    ASSERT_EQ(enlarged().size(), 1u);
}

// Let go slowly, the strip settles on the button nearest the centre; swiped, it moves as many
// buttons as the finger travelled and at least one, never flung on past them.
TEST_F(Carousel, ASwipeMovesAsManyButtonsAsTheFingerTravelled) {
    struct Case {
        const char* what;
        float drag;      // reference units, negative: the finger moves left
        float velocity;  // at the let-go, units a second
        int target;
    };
    // Distances are fractions of the carousel's own spacing, so the cases hold if the spacing is
    // retuned.
    const float step = carousel->spacing;
    // Each case starts at button 5. Dragging -0.6 steps puts the strip at 5.6, which rounds to 6;
    // -0.4 gives 5.4, back to 5. A flick of only 0.2 still moves one button. After -2.1 steps the
    // strip is at 7.1, and ten times the speed still gives 7, but a release moving right gives 6.
    const Case cases[] = {
        {"a slow drag past half a button", -0.6f * step, -100, 6},
        {"a slow drag short of half a button", -0.4f * step, 100, 5},
        {"a quick flick of a fifth of a button", -0.2f * step, -3000, 6},
        {"a quick flick the other way", 0.2f * step, 3000, 4},
        {"a swipe of two buttons' width", -2.1f * step, -4000, 7},
        {"a very fast swipe of the same length", -2.1f * step, -40000, 7},
        {"a swipe that turned back at its end", -2.1f * step, 3000, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        carousel->focusIndex(5);
        settle();
        carousel->pointerDragBegin();
        // pointerDrag takes the movement since the last call, so ten tenths add up to the whole
        // drag.
        for (int i = 0; i < 10; ++i) carousel->pointerDrag(Vec2(c.drag / 10, 0));
        carousel->pointerDragEnd(Vec2(c.velocity, 0));
        EXPECT_EQ(carousel->targetIndex(), c.target);
    }
}

#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/PointerRouter.h"
#include "platform/engine/ui/UiLayout.h"

namespace {

// The count is static so the test can read it without holding the component; it outlives a scene,
// hence the reset before use.
struct CountClicks : Component {
    static inline int clicks = 0;
    void CLICKED() { ++clicks; }
};

}  // namespace

TEST(CarouselPointer, ADragAcrossAButtonScrollsTheStripInsteadOfClickingIt) {
    ScreenWorld world;
    LevelCarousel* carousel = nullptr;
    CountClicks::clicks = 0;
    // The button's onClick finds its target by these two strings, so they must match the ones
    // given there.
    Registry::global().component<CountClicks>("CountClicks").command("CLICKED", &CountClicks::CLICKED);
    world.scenes->add("Strip", [&](Engine& e) {
        SceneObject* canvas = e.createObject("Canvas");
        canvas->addComponent<Canvas>();
        SceneObject* strip = e.createObject("Strip", canvas);
        strip->addComponent<RectTransform>()->sizeDelta = Vec2(1920, 400);
        SceneObject* counter = e.createObject("Counter");
        counter->addComponent<CountClicks>();
        for (int i = 0; i < 5; ++i) {
            SceneObject* b = e.createObject("Level" + std::to_string(i + 1), strip);
            b->addComponent<RectTransform>()->sizeDelta = Vec2(240, 240);
            b->addComponent<Image>();
            b->addComponent<Button>()->onClick = {{counter->handle(), "CountClicks", "CLICKED"}};
        }
        carousel = strip->addComponent<LevelCarousel>();
    });
    ASSERT_TRUE(world.engine.loadSceneNow("Strip"));
    world.engine.frame(1.0f / 60);
    UiLayout layout;
    PointerRouter router;
    // Rebuilds the layout first, because the strip has moved since the last press and hits are
    // tested against the laid-out positions. The path needs at least one point.
    auto press = [&](std::vector<Vec2> path) {
        layout.build(world.engine, Vec2(1920, 1080));
        router.down(layout, 0, path.front());
        for (size_t i = 1; i < path.size(); ++i) router.move(layout, 0, path[i]);
        router.up(layout, 0, path.back());
    };
    press({{960, 540}, {962, 541}});  // a tap on the centred button clicks it
    EXPECT_EQ(CountClicks::clicks, 1);
    // The finger travels 310 pixels left from the centred button, so the count must stay at the
    // tap's 1.
    press({{960, 540}, {900, 540}, {800, 540}, {700, 540}, {650, 540}});
    EXPECT_EQ(CountClicks::clicks, 1);
    for (int i = 0; i < 600 && !carousel->settled(); ++i) world.engine.frame(1.0f / 60);
    EXPECT_GE(carousel->targetIndex(), 1);

    // A swipe that starts in the gap between two buttons scrolls the strip too.
    const int before = carousel->targetIndex();
    const Vec2 gap{960 + 216, 540};  // past the centred button's edge, short of the next one's
    layout.build(world.engine, Vec2(1920, 1080));
    // Guards the premise: if sizes or spacing change so that this point lands on a button, the
    // test stops here instead of passing for the wrong reason.
    ASSERT_FALSE(layout.hitTest(gap) && layout.hitTest(gap)->object->getComponent<Button>()) << "not a gap";
    press({gap, {gap.x - 200, 540}, {gap.x - 400, 540}});
    for (int i = 0; i < 600 && !carousel->settled(); ++i) world.engine.frame(1.0f / 60);
    EXPECT_GT(carousel->targetIndex(), before);
    EXPECT_EQ(CountClicks::clicks, 1);
}

// A tap on a side button brings it to the centre without launching it; the side buttons are
// not pressable (the level screen makes only the chosen one interactable).
TEST(CarouselPointer, TappingASideButtonBringsItToTheCentre) {
    ScreenWorld world;
    LevelCarousel* carousel = nullptr;
    std::vector<Button*> buttons;
    world.scenes->add("Strip", [&](Engine& e) {
        SceneObject* canvas = e.createObject("Canvas");
        canvas->addComponent<Canvas>();
        SceneObject* strip = e.createObject("Strip", canvas);
        strip->addComponent<RectTransform>()->sizeDelta = Vec2(1920, 400);
        for (int i = 0; i < 5; ++i) {
            SceneObject* b = e.createObject("Level" + std::to_string(i + 1), strip);
            b->addComponent<RectTransform>()->sizeDelta = Vec2(240, 240);
            b->addComponent<Image>();
            // The label has its own image in the middle of the button, so the tap lands on a child
            // and must still count for the button around it.
            SceneObject* label = e.createObject("Number", b);
            label->addComponent<RectTransform>()->sizeDelta = Vec2(100, 100);
            label->addComponent<Image>();
            buttons.push_back(b->addComponent<Button>());
        }
        carousel = strip->addComponent<LevelCarousel>();
    });
    ASSERT_TRUE(world.engine.loadSceneNow("Strip"));
    // Mirrors the level screen: the first button is pressable and the second, which gets the tap,
    // is not.
    for (int i = 0; i < 3; ++i) buttons[i]->interactable = i == 0;
    world.engine.frame(1.0f / 60);
    UiLayout layout;
    PointerRouter router;
    layout.build(world.engine, Vec2(1920, 1080));
    // With the strip resting on the first button at the screen's centre, x = 960, the second lies
    // one spacing to the right.
    const Vec2 second{960 + carousel->spacing, 540};  // on the second button's label
    router.down(layout, 0, second);
    router.up(layout, 0, second);
    EXPECT_EQ(carousel->targetIndex(), 1);
}
