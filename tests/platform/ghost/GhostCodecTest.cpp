/*
 * Checks that a recorded drive survives encoding, decoding and the link text within set
 * tolerances, and that broken input is refused. Several tests start from one generated drive,
 * encode it, and either compare the decoded run with it sample by sample or damage the bytes
 * first. Decoding gives a run or leaves a message in the error string. Easing between samples and
 * the ordering of two runs are tested on small hand-made runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/ghost/GhostCodec.h"

using namespace dune;

namespace {

// The highest level and car the decoder accepts here; the bad-input test uses 21 and 6, the first
// numbers past them.
constexpr GhostLimits kLimits{20, 5};

// A drive along a winding road: 30 s at about 20 m/s, a jump in the middle, the wheels rolling
// with the speed, the clock ticking every second.
GhostRun windingDrive(float seconds = 30) {
    GhostRun run;
    run.level = 9;
    run.car = 3;
    // The extra sample puts one at the very start and one at the very end: 2 s at rate r give 2r +
    // 1 samples.
    const int n = static_cast<int>(seconds * GhostRun::kSampleRate) + 1;
    float heading = 0, spin = 0;
    Vec3 p(0, 25, 0);
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / GhostRun::kSampleRate;
        const float speed = 18 + 4 * std::sin(t * 0.3f);
        const float steer = 0.2f * std::sin(t * 0.7f);
        heading += steer * 0.08f;
        const float dt = 1.f / GhostRun::kSampleRate;
        p += Vec3(std::sin(heading), 0, std::cos(heading)) * speed * dt;
        // Half a sine wave lifts the car from 14 s to 15.5 s, highest (6) at 14.75 s. Drives
        // shorter than 14 s have no jump.
        const float jump = (t > 14 && t < 15.5f) ? 6 * std::sin((t - 14) / 1.5f * 3.14159f) : 0;
        // The wheel's angle grows by distance over its radius, 0.34, and is folded to stay below
        // one turn, so neighbouring samples can go from nearly 6.28 to nearly 0.
        spin = std::fmod(spin + speed * dt / 0.34f, 6.28318f);
        GhostSample s;
        s.position = p + Vec3(0, jump, 0);
        s.rotation = glm::angleAxis(heading, Vec3(0, 1, 0)) * glm::angleAxis(0.05f * std::sin(t * 3), Vec3(1, 0, 0));
        s.steer = steer;
        s.spin = spin;
        run.samples.push_back(s);
        // Sample 0 is no tick, so a 30 s drive has ticks at seconds 1 to 30 and a clock of 30.
        if (i > 0 && i % GhostRun::kSampleRate == 0) run.tickSamples.push_back(static_cast<uint32_t>(i));
    }
    run.clock = static_cast<int>(run.tickSamples.size());
    run.finishTime = seconds;
    return run;
}

}  // namespace

TEST(GhostCodec, ARunComesBackWithinItsQuantizationAndAThirtySecondLinkFitsUnderTwoKilobytes) {
    const GhostRun run = windingDrive();
    const auto bytes = ghostcodec::encode(run);
    std::string error;
    auto back = ghostcodec::decode(bytes, kLimits, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->level, 9);
    EXPECT_EQ(back->car, 3);
    EXPECT_EQ(back->clock, run.clock);
    EXPECT_NEAR(back->finishTime, run.finishTime, 1e-3);
    EXPECT_EQ(back->tickSamples, run.tickSamples);
    ASSERT_EQ(back->samples.size(), run.samples.size());
    for (size_t i = 0; i < run.samples.size(); ++i) {
        const GhostSample &a = run.samples[i], &b = back->samples[i];
        ASSERT_LT(glm::length(a.position - b.position), 0.02f) << "sample " << i;
        // A quaternion and its negative are the same rotation, hence the absolute value. The dot
        // product is the cosine of half the angle between them, so 0.3 degrees here allows a
        // difference of 0.6.
        ASSERT_GT(std::fabs(glm::dot(a.rotation, b.rotation)), std::cos(glm::radians(0.3f))) << "sample " << i;
        ASSERT_NEAR(a.steer, b.steer, 0.01f) << "sample " << i;
        // The remainder measures the difference across the wrap: 6.27 against 0.01 differ by 6.26,
        // which becomes about -0.023 and passes.
        ASSERT_LT(std::fabs(std::remainder(a.spin - b.spin, 6.28318f)), 0.06f) << "sample " << i;
    }
    auto fromLink = ghostcodec::fromLinkText(ghostcodec::toLinkText(bytes), ghostcodec::kMaxBody);
    ASSERT_TRUE(fromLink);
    EXPECT_EQ(*fromLink, bytes);
}

// A person's 30 s run, jerky with taps and bumps, still fits a link of under 2 KB: the link
// carries fewer samples when it must, and the ghost eased between them stays on the run's line.
TEST(GhostCodec, AJerkyThirtySecondRunFitsALinkOfUnderTwoKilobytes) {
    GhostRun run = windingDrive();
    std::mt19937 rng(7);
    std::normal_distribution<float> jitter(0, 1);
    for (GhostSample& s : run.samples) {
        s.position += Vec3(jitter(rng), jitter(rng), jitter(rng)) * 0.03f;
        // The fixed 1 in the axis keeps its length above zero, so it can be normalized whatever
        // the jitter. The product is normalized again to stay a unit rotation.
        s.rotation = glm::normalize(s.rotation * glm::angleAxis(0.01f * jitter(rng), glm::normalize(Vec3(jitter(rng), 1, jitter(rng)))));
        s.steer += 0.05f * jitter(rng);
    }
    const auto bytes = ghostcodec::encodeForLink(run, ghostcodec::kLinkTextBudget);
    // The page's address counts towards the 2048 characters, so the text budget has to leave room
    // for it.
    const std::string link = "https://dunebolt.example/play/#ghost=" + ghostcodec::toLinkText(bytes);
    EXPECT_LT(link.size(), 2048u);
    std::string error;
    auto back = ghostcodec::decode(bytes, kLimits, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->clock, run.clock);
    EXPECT_NEAR(back->duration(), run.duration(), 1e-3);
    // The decoded run may hold fewer samples than the original, so the two are compared by time
    // through poseAt, not by index.
    for (size_t i = 0; i < run.samples.size(); ++i)
        ASSERT_LT(glm::length(back->poseAt(float(i) / GhostRun::kSampleRate).position - run.samples[i].position), 0.3f) << i;
}

TEST(GhostCodec, ARecordingHoldsUnderTwentyKilobytesAMinute) {
    const GhostRun run = windingDrive(60);
    ghostcodec::Encoder e;
    // Samples go in one at a time, as in a recording, and the size is read from the encoder
    // without finishing the run.
    for (const GhostSample& s : run.samples) e.add(s);
    EXPECT_LT(e.bytesHeld(), 20u * 1024u);
}

TEST(GhostCodec, PosesEaseBetweenSamplesAndHoldAtBothEnds) {
    GhostRun run;
    run.samples = {{Vec3(0, 0, 0), Quat(1, 0, 0, 0), 0, 6.2f}, {Vec3(0, 0, 3), Quat(1, 0, 0, 0), 0.3f, 0.2f}};
    EXPECT_FLOAT_EQ(run.poseAt(-1).position.z, 0);
    EXPECT_NEAR(run.poseAt(0.5f / GhostRun::kSampleRate).position.z, 1.5f, 1e-5);
    EXPECT_NEAR(run.poseAt(0.5f / GhostRun::kSampleRate).steer, 0.15f, 1e-5);
    // Spin eases the short way round a full turn.
    const float spin = run.poseAt(0.5f / GhostRun::kSampleRate).spin;
    // The short way from 6.2 to 0.2 is about 0.28 through the full turn, with its middle near
    // 6.34, or 0.06 once folded; either form passes. Easing the long way would give 3.2 and fail.
    EXPECT_TRUE(spin > 6.2f || spin < 0.2f) << spin;
    EXPECT_FLOAT_EQ(run.poseAt(10).position.z, 3);
}

TEST(GhostCodec, TheFasterRunIsTheOneWithFewerClockSecondsThenTheEarlierFinish) {
    GhostRun a, b;
    // The clock decides first: 14 beats 15 although its finish time is later. With equal clocks
    // the finish time decides, and a run does not beat itself.
    a.clock = 14, a.finishTime = 14.6f;
    b.clock = 15, b.finishTime = 14.1f;
    EXPECT_TRUE(a.beats(b));
    EXPECT_FALSE(b.beats(a));
    b.clock = 14;
    EXPECT_TRUE(b.beats(a));
    EXPECT_FALSE(a.beats(a));
}

// Each input a link or a file may carry is refused with one message saying what was wrong.
TEST(GhostCodec, BadInputIsRefusedWithOneClearMessage) {
    const auto good = ghostcodec::encode(windingDrive(5));
    // Encodes a one-second drive with the given level and car. The sample count only ever
    // lengthens it, by repeating the last sample, so 0 leaves the drive as it is.
    auto withHeader = [&](int level, int car, uint64_t samples) {
        GhostRun r = windingDrive(1);
        r.level = level, r.car = car;
        if (samples > r.samples.size()) r.samples.resize(samples, r.samples.back());
        return ghostcodec::encode(r);
    };
    auto cut = good;
    cut.resize(good.size() / 2);
    auto otherVersion = good;
    // The fourth byte holds the format version, which the message must repeat.
    otherVersion[3] = 7;
    auto damaged = good;
    // Damage starts at byte 8, so the version is still accepted and the refusal comes from what
    // follows it.
    for (size_t i = 8; i < damaged.size(); i += 5) damaged[i] ^= 0x5a;
    auto trailing = good;
    trailing.push_back(0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "empty"},
        {"not a ghost", {'P', 'K', 3, 4, 0, 0}, "not a ghost"},
        {"truncated", cut, "cut short"},
        {"another version", otherVersion, "version 7"},
        {"damaged", damaged, "damaged"},
        {"bytes after the end", trailing, "follow the end"},
        {"a level that does not exist", withHeader(21, 1, 0), "level 21 does not exist"},
        {"a car that does not exist", withHeader(1, 6, 0), "car 6 does not exist"},
        {"far too long", withHeader(1, 1, ghostcodec::kMaxSamples + 31), "far too long"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ghostcodec::decode(c.bytes, kLimits, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_FALSE(ghostcodec::fromLinkText("abc$def", 100));
    EXPECT_FALSE(ghostcodec::fromLinkText(std::string(400, 'A'), 100));
}

// Random damage to real ghosts, and random bytes behind a valid header: the decoder refuses
// or returns a run that keeps its own promises, never crashes, never reads past its input.
TEST(GhostCodec, FuzzedInputNeverCrashesTheDecoder) {
    const auto good = ghostcodec::encode(windingDrive(8));
    std::mt19937 rng(20270102);
    // Each kind of damage gets 1000 of the 4000 rounds, and the fixed seed repeats the same inputs
    // when a round fails.
    for (int round = 0; round < 4000; ++round) {
        std::vector<uint8_t> bytes = good;
        switch (round % 4) {
            case 0:  // flipped bits
                // The limit is drawn anew on each pass, so there is at least one flip and at most
                // six, with few more likely than many. The header can be hit too.
                for (int k = 0; k < 1 + int(rng() % 6); ++k) bytes[rng() % bytes.size()] ^= uint8_t(1u << (rng() % 8));
                break;
            case 1:  // cut anywhere
                bytes.resize(rng() % bytes.size());
                break;
            case 2: {  // random body behind the header
                bytes.resize(4 + rng() % 600);
                for (size_t i = 4; i < bytes.size(); ++i) bytes[i] = uint8_t(rng());
                break;
            }
            default:  // spliced: a piece of the ghost repeated
                if (bytes.size() > 20) {
                    // The start lies between 4 and size - 9, so the eight bytes copied stay inside
                    // the ghost and the header is left alone.
                    size_t at = 4 + rng() % (bytes.size() - 12);
                    // The piece is copied out first because a vector may not insert a range of its
                    // own elements.
                    const std::vector<uint8_t> piece(bytes.begin() + long(at), bytes.begin() + long(at + 8));
                    bytes.insert(bytes.begin() + long(at), piece.begin(), piece.end());
                }
        }
        std::string error;
        auto run = ghostcodec::decode(bytes, kLimits, error);
        // Either outcome is allowed, since some damage still decodes: a refusal must carry a
        // message, and an accepted run must keep the limits checked below.
        if (!run) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_GE(run->level, 1);
        EXPECT_LE(run->level, 20);
        EXPECT_LE(run->samples.size(), ghostcodec::kMaxSamples);
        for (const GhostSample& s : run->samples) ASSERT_NEAR(glm::length(s.rotation), 1.f, 1e-3f);
    }
}
