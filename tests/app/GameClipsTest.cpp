#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "app/resources/GameClips.h"
#include "platform/engine/audio/ClipLibrary.h"

using namespace dune;

namespace {
// FNV-1a over the samples' bits: two clips match only sample for sample.
uint64_t fingerprint(const Clip& c) {
    uint64_t h = 1469598103934665603ull;
    for (float v : c.samples) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        for (int k = 0; k < 4; ++k) {
            h ^= (bits >> (8 * k)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}
}  // namespace

// The clips are made in small pieces over many frames, and some ahead of others when a source
// asks for them; whatever the order, every clip has the samples it had when the game made them
// all at once as it started (recorded here).
TEST(GameClips, MadeInPiecesInAnyOrderTheySoundAsTheyAlwaysDid) {
    registerGameClips();
    const struct {
        const char* name;
        size_t samples;
        uint64_t print;
    } kRecorded[] = {
        {"click", 2205, 0xe4ca26ade3bfb57dull},
        {"coin", 15435, 0x2b7ccbb4c3a4aa5full},
        {"engine", 44100, 0x036b21123dc9626cull},
        {"explosion", 97020, 0xf22e7a1648360529ull},
        {"finish", 70560, 0x3211aae3ab0bffe7ull},
        {"music_course", 705600, 0xc569ebcf031815c4ull},
        {"music_menu", 705600, 0xddcbedb063f7c0e5ull},
        {"star", 22050, 0x89b5fc74d2406a7aull},
    };
    ClipLibrary atOnce = ClipLibrary::synthesizeAll();
    // One piece a call, with clips asked for half way through the others' making.
    ClipLibrary spread = ClipLibrary::toMake();
    EXPECT_TRUE(spread.clips().empty());
    int calls = 0;
    while (!spread.makeFor(0)) {
        if (++calls == 40) spread.makeNext("music_course");
        if (calls == 300) {
            EXPECT_NE(spread.makeNow("coin"), nullptr);
        }
        if (calls == 500) spread.makeNext("finish");
    }
    EXPECT_GT(calls, 1000) << "the clips were not made in small pieces";
    for (const auto& r : kRecorded) {
        SCOPED_TRACE(r.name);
        for (const ClipLibrary* lib : {&atOnce, &spread}) {
            const Clip* c = lib->find(r.name);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->samples.size(), r.samples);
            EXPECT_EQ(fingerprint(*c), r.print);
        }
    }
    EXPECT_EQ(spread.makeNow("kazoo"), nullptr);
}
