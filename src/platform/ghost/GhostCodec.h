#pragma once
// A ghost as bytes (a file, a row of the ghost store) and as text (the fragment of a shared
// link). The bytes are a short plain header and a deflated body: the samples quantized (1 cm,
// about a thirtieth of a degree of the body's turn), each column delta-coded (the pose and the
// wheels' roll against the straight line through the two samples before, as a car's speed and
// turn change slowly), as variable-length integers.
//
// Decoding trusts nothing: a truncated, malformed or far too long input, another version, or a
// level or car outside the given ranges gives no run and one message saying what was wrong.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ghost/GhostRun.h"

namespace dune {

struct GhostLimits {
    int levels = 1;  // level numbers 1..levels exist
    int cars = 1;    // car numbers 1..cars exist
};

namespace ghostcodec {

constexpr uint8_t kVersion = 1;
// Ten minutes of samples: far beyond any level, far below what could hurt to decode.
constexpr size_t kMaxSamples = 10 * 60 * GhostRun::kSampleRate;
// The most a body of kMaxSamples can inflate to; a body that would give more is refused while
// it inflates.
constexpr size_t kMaxBody = 64 + kMaxSamples * 60;

// Codes samples as they come, a few bytes each: a recording holds its run this way.
class Encoder {
public:
    void add(const GhostSample& sample);
    // A clock tick at the latest sample.
    void tick();
    size_t samples() const { return samples_; }
    // Bytes this encoder holds now (what it has reserved, not only what it has used).
    size_t bytesHeld() const;
    // `sampleRate`: the samples a second this encoder was given.
    std::vector<uint8_t> finish(int level, int car, int clock, float finishTime, int sampleRate = GhostRun::kSampleRate) const;

private:
    static constexpr int kColumns = 8;  // x, y, z, the rotation's x, y, z, steer, spin
    static constexpr int kSteerColumn = 6, kSpinColumn = 7;
    std::vector<uint8_t> columns_[kColumns];
    std::vector<uint8_t> ticks_;
    int64_t last_[kColumns] = {}, last2_[kColumns] = {};
    int64_t spinStep_ = 0;
    size_t samples_ = 0;
    uint32_t ticksCount_ = 0, lastTick_ = 0;
};

std::vector<uint8_t> encode(const GhostRun& run);

// The run coded for a link whose text fits `maxText` characters: at its own rate when it fits,
// else at half or a third of it (the ghost is eased between fewer samples), else the sparsest.
std::vector<uint8_t> encodeForLink(const GhostRun& run, size_t maxText);
// What a link's text may hold for a ghost: a link stays under 2 KB with the page's address.
constexpr size_t kLinkTextBudget = 1900;
std::optional<GhostRun> decode(std::span<const uint8_t> bytes, const GhostLimits& limits, std::string& error);

// URL-safe base64 without padding, the form a link's fragment carries.
std::string toLinkText(std::span<const uint8_t> bytes);
// Nothing for text that is not that form (or decodes to more than `maxBytes`).
std::optional<std::vector<uint8_t>> fromLinkText(const std::string& text, size_t maxBytes);

}  // namespace ghostcodec
}  // namespace dune
