// The advertisement cards answer a key stroke or a tap even when it goes down and up between two
// frames, as a quick tap on a phone or a slow frame makes it.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/ads/CardPainter.h"
#include "support/SkipOrFail.h"

using namespace dune;

namespace {

struct CardPointerTest : ::testing::Test {
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) DUNE_SKIP_OR_FAIL() << "no SDL video driver: " << SDL_GetError();
    }
    void TearDown() override {
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    static void push(SDL_Event e) {
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void key(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    static void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    static void drain() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    }
};

TEST_F(CardPointerTest, AKeyStrokeBetweenTwoFramesCounts) {
    CardPointer p;
    p.poll();  // the card comes up
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    key(SDL_KEYUP, SDL_SCANCODE_RETURN);
    key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    drain();
    p.poll();
    EXPECT_TRUE(p.enter);
    EXPECT_TRUE(p.escape);
    p.poll();
    EXPECT_FALSE(p.enter) << "one stroke answers once";
    EXPECT_FALSE(p.escape);
}

TEST_F(CardPointerTest, ATapBetweenTwoFramesIsAReleaseWhereItBegan) {
    CardPointer p;
    p.poll();
    mouse(SDL_MOUSEBUTTONDOWN, 40, 50);
    mouse(SDL_MOUSEBUTTONUP, 40, 50);
    drain();
    p.poll();
    EXPECT_TRUE(p.released);
    EXPECT_EQ(p.downX, 40);
    EXPECT_EQ(p.downY, 50);
}

TEST_F(CardPointerTest, WhatHappenedBeforeTheCardCameUpDoesNotAnswerIt) {
    CardPointer p;
    p.poll();
    p.reset();  // no card for a while
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    mouse(SDL_MOUSEBUTTONUP, 10, 10);
    drain();
    p.poll();  // the card comes up again
    EXPECT_FALSE(p.enter);
    EXPECT_FALSE(p.released);
    p.poll();
    EXPECT_FALSE(p.enter);
}

TEST_F(CardPointerTest, ForItsFirstMomentsTheCardTakesNoPress) {
    CardPointer p;
    p.guardSeconds = 0.3f;
    p.poll(10.0);  // the card comes up
    key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    mouse(SDL_MOUSEBUTTONDOWN, 40, 50);
    mouse(SDL_MOUSEBUTTONUP, 40, 50);
    drain();
    p.poll(10.1);
    EXPECT_FALSE(p.escape) << "a key stroke 0.1 s in";
    EXPECT_FALSE(p.released) << "a tap 0.1 s in";
    mouse(SDL_MOUSEBUTTONDOWN, 40, 50);  // a press that begins 0.2 s in ...
    drain();
    p.poll(10.2);
    mouse(SDL_MOUSEBUTTONUP, 40, 50);  // ... and is let go after the guard
    drain();
    p.poll(10.4);
    EXPECT_LT(p.downX, 0) << "began while the card was just up: no click";
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    key(SDL_KEYUP, SDL_SCANCODE_RETURN);
    mouse(SDL_MOUSEBUTTONDOWN, 60, 70);
    mouse(SDL_MOUSEBUTTONUP, 60, 70);
    drain();
    p.poll(10.5);
    EXPECT_TRUE(p.enter) << "after 0.3 s the card answers";
    EXPECT_TRUE(p.released);
    EXPECT_EQ(p.downX, 60);
}

}  // namespace
