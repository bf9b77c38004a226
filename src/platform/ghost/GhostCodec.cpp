/*
 * Packs a recorded run into few bytes and reads such bytes back under strict checks. Encoder::add
 * turns each sample into whole numbers and stores, per column, only how far each lies from a
 * prediction; tick() marks clock ticks by sample, and finish() joins header, ticks and columns,
 * deflates them and puts the magic and version in front. decode() undoes this in the same order
 * with the same predictions, so a change to one side must be made in the other. toLinkText() and
 * fromLinkText() carry the bytes as URL-safe text, and encodeForLink() thins the samples when that
 * text would be too long.
 */
#include "platform/ghost/GhostCodec.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace dune::ghostcodec {

namespace {

constexpr std::array<uint8_t, 3> kMagic{'D', 'B', 'G'};
// Encoder and decoder share these scales: after a change, data already written under the same
// kVersion would decode to other values. Rounding to this step moves a coordinate by at most about
// 0.01 m.
constexpr float kPositionStep = 0.02f;    // metres
constexpr float kRotationScale = 1024.f;  // quaternion components
constexpr float kSteerScale = 100.f;      // steps a radian
constexpr float kTurn = 6.28318530718f;
constexpr int kSpinSteps = 64;              // a wheel turn
constexpr float kMaxCoordinate = 100000.f;  // metres from the origin a sample may lie

// --- writing ---

void putVarint(std::vector<uint8_t>& out, uint64_t v) {
    // Seven bits a byte, lowest first, with the top bit set on all but the last byte: 300 becomes
    // 0xAC, 0x02.
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}
// A recording's columns grow by small steps rather than doubling: what one holds stays close
// to what it uses, a few bytes a sample (a reallocation every few hundred samples costs nothing).
void putGrowing(std::vector<uint8_t>& out, uint64_t v) {
    constexpr size_t kStep = 256;
    // Ten bytes is the longest varint, so with that much room putVarint cannot trigger the
    // vector's own, larger growth.
    if (out.capacity() - out.size() < 10) out.reserve(out.size() + kStep);
    putVarint(out, v);
}

// Folds the sign into the lowest bit, so small steps either way stay small varints: 0, -1, 1, -2
// become 0, 1, 2, 3. A plain cast of -1 would take ten bytes.
uint64_t zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t unzigzag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// A step of spin, the shorter way round a turn: -kSpinSteps/2 .. kSpinSteps/2 - 1.
int64_t wrapSpin(int64_t d) { return ((d % kSpinSteps) + kSpinSteps + kSpinSteps / 2) % kSpinSteps - kSpinSteps / 2; }

// Multiplied in double, so a large coordinate loses no further precision before rounding. A
// position of 12.345 m times 50 is 617.25, stored as 617 and read back as 12.34 m.
int64_t quantize(float v, float scale) { return static_cast<int64_t>(std::llround(static_cast<double>(v) * scale)); }

// --- reading ---

struct Reader {
    std::span<const uint8_t> in;
    size_t at = 0;
    // Once set it stays set, so a caller may read several values and test it once afterwards.
    bool failed = false;

    uint64_t varint() {
        uint64_t v = 0;
        // Shifts run 0, 7, ... 63, which is ten bytes at most; the bound also keeps the shift
        // below the 64 bits of v.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= in.size()) {
                failed = true;
                return 0;
            }
            uint8_t b = in[at++];
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        failed = true;  // more than ten bytes: not a number this format writes
        return 0;
    }
    int64_t signedValue() { return unzigzag(varint()); }
    // Rebuilds one column from its differences. Order 2 predicts along the line through the two
    // values before, order 1 repeats the last value. Differences 100, 10, 1 at order 2 give 100,
    // 110 and 2 * 110 - 100 + 1 = 121. The order must match the one Encoder::add used for that
    // column.
    bool column(std::vector<int64_t>& values, size_t count, int order) {
        values.resize(count);
        int64_t prev = 0, prev2 = 0;
        constexpr int64_t kLimit = int64_t(1) << 40;  // far past any coordinate: stops overflow in the sums
        for (size_t i = 0; i < count; ++i) {
            int64_t predicted = (order == 2 && i >= 2) ? 2 * prev - prev2 : prev;
            int64_t d = signedValue();
            // Tested before the sum: with the values and differences all within 2^40, no sum here
            // passes 2^42.
            if (failed || d > kLimit || d < -kLimit) return false;
            values[i] = predicted + d;
            if (values[i] > kLimit || values[i] < -kLimit) return false;
            prev2 = prev;
            prev = values[i];
        }
        return true;
    }
};

// Window bits of -15 mean raw deflate, with no zlib header or checksum, so inflateBody has to pass
// the same value. The result is empty on failure.
std::vector<uint8_t> deflateBody(const std::vector<uint8_t>& body) {
    z_stream z{};
    std::vector<uint8_t> out;
    // Run-length matching: the columns are mostly runs of small numbers, and it packs them as
    // tightly as a full search does at a fraction of the time.
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return out;
    // deflateBound gives room for the worst case, which lets a single deflate call with Z_FINISH
    // complete the stream.
    out.resize(deflateBound(&z, body.size()));
    z.next_in = const_cast<Bytef*>(body.data());
    z.avail_in = static_cast<uInt>(body.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(rc == Z_STREAM_END ? z.total_out : 0);
    deflateEnd(&z);
    return out;
}

// The inflated body, or nothing when it is not deflate data, is cut short, or would grow past kMaxBody.
std::optional<std::vector<uint8_t>> inflateBody(std::span<const uint8_t> in, std::string& error) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) {
        error = "the decompressor could not start";
        return std::nullopt;
    }
    // Starts at 64 KiB or less and doubles as output arrives, so memory follows what the data
    // really unpacks to, up to kMaxBody.
    std::vector<uint8_t> out(std::min<size_t>(kMaxBody, 64 * 1024));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    while (true) {
        if (z.total_out == out.size()) {
            if (out.size() >= kMaxBody) {
                error = "it unpacks to more than " + std::to_string(kMaxBody) + " bytes";
                break;
            }
            out.resize(std::min(kMaxBody, out.size() * 2));
        }
        // Set again each round, because the resize above may have moved the buffer.
        z.next_out = out.data() + z.total_out;
        z.avail_out = static_cast<uInt>(out.size() - z.total_out);
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK) {
            // There is always output room at this point, so Z_BUF_ERROR can only mean that the
            // input ran out before the stream ended.
            error = rc == Z_BUF_ERROR ? "it is cut short" : "its packed data is damaged";
            break;
        }
    }
    const size_t produced = z.total_out;
    const bool trailing = rc == Z_STREAM_END && z.avail_in != 0;
    inflateEnd(&z);
    // rc is still Z_OK when the size limit ended the loop, so this covers that case too; error is
    // already set.
    if (rc != Z_STREAM_END) return std::nullopt;
    if (trailing) {
        error = "bytes follow the end of its data";
        return std::nullopt;
    }
    out.resize(produced);
    return out;
}

}  // namespace

// Quantizes one sample and appends one difference to every column, so all columns hold samples_
// values. Predictions use the rounded values, the same ones the decoder has, so rounding errors do
// not add up along the run.
void Encoder::add(const GhostSample& sample) {
    int64_t v[kColumns];
    for (int axis = 0; axis < 3; ++axis) v[axis] = quantize(sample.position[axis], 1.f / kPositionStep);
    // Quaternions q and -q are one rotation: the one with w >= 0 is kept, so x, y and z say it
    // all (w follows from them).
    Quat q = glm::normalize(sample.rotation);
    // Flipping the sign also lets decode() take the positive square root for w.
    if (q.w < 0) q = -q;
    for (int c = 0; c < 3; ++c) v[3 + c] = quantize(q[c], kRotationScale);
    v[kSteerColumn] = quantize(sample.steer, kSteerScale);
    float turns = sample.spin / kTurn;
    // floor brings any angle, negative ones included, into one turn: -0.25 turns becomes 0.75,
    // step 48. A fraction such as 0.999 rounds up to 64, which the final remainder turns back into
    // 0.
    v[kSpinColumn] = static_cast<int>(std::lround((turns - std::floor(turns)) * kSpinSteps)) % kSpinSteps;
    for (int c = 0; c < kColumns; ++c) {
        int64_t d;
        if (c == kSpinColumn) {
            // Spin in steps of a turn: its step this sample (the shorter way round) from the
            // step before, as a wheel's speed changes slowly.
            const int64_t step = wrapSpin(v[c] - last_[c]);
            // A wheel going from step 60 to step 6 moved -54, which wraps to 10. If it also moved
            // 10 the sample before, the stored difference is 0.
            d = wrapSpin(step - spinStep_);
            spinStep_ = step;
        } else {
            // Pose from the straight line through the two samples before (a car's speed and
            // turn change slowly), steering from the one before (it moves in taps).
            const int64_t predicted = (c < kSteerColumn && samples_ >= 2) ? 2 * last_[c] - last2_[c] : last_[c];
            // Values 100, 110, 121 in a pose column are stored as 100, 10, 1. The switch at two
            // samples matches i >= 2 in Reader::column.
            d = v[c] - predicted;
        }
        putGrowing(columns_[c], zigzag(d));
        last2_[c] = last_[c];
        last_[c] = v[c];
    }
    ++samples_;
}

// Ties a clock tick to the newest sample, so call it after add() for that sample. Only the gap
// from the tick before is stored: ticks taken with 31 and then 61 samples held lie at 30 and 60,
// and the second stores 30.
void Encoder::tick() {
    const uint32_t at = samples_ ? static_cast<uint32_t>(samples_ - 1) : 0;
    // The min stops the unsigned subtraction from wrapping below zero.
    putGrowing(ticks_, at - std::min(at, lastTick_));
    lastTick_ = at;
    ++ticksCount_;
}

size_t Encoder::bytesHeld() const {
    // Counts capacity rather than size, so the spare room putGrowing reserved is included.
    size_t n = ticks_.capacity();
    for (const auto& c : columns_) n += c.capacity();
    return n;
}

// Leaves the encoder as it was, so recording can go on afterwards. decode() reads the header
// numbers in exactly this order.
std::vector<uint8_t> Encoder::finish(int level, int car, int clock, float finishTime, int sampleRate) const {
    std::vector<uint8_t> body;
    // A negative number cast to unsigned would become a huge ten-byte varint, hence the floor of
    // 0.
    putVarint(body, static_cast<uint64_t>(std::max(0, level)));
    putVarint(body, static_cast<uint64_t>(std::max(0, car)));
    putVarint(body, static_cast<uint64_t>(std::max(0, clock)));
    // Kept in whole milliseconds: 83.456 s becomes 83456. With 0.0 as the first argument, std::max
    // also turns NaN into 0.
    putVarint(body, static_cast<uint64_t>(std::llround(std::max(0.0, static_cast<double>(finishTime)) * 1000.0)));
    putVarint(body, static_cast<uint64_t>(std::max(1, sampleRate)));
    putVarint(body, samples_);
    putVarint(body, ticksCount_);
    body.insert(body.end(), ticks_.begin(), ticks_.end());
    for (const auto& c : columns_) body.insert(body.end(), c.begin(), c.end());
    std::vector<uint8_t> out(kMagic.begin(), kMagic.end());
    // The magic and version stay outside the packed part, so decode() can refuse other data before
    // inflating anything.
    out.push_back(kVersion);
    std::vector<uint8_t> packed = deflateBody(body);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

std::vector<uint8_t> encode(const GhostRun& run) {
    Encoder e;
    size_t nextTick = 0;
    for (size_t i = 0; i < run.samples.size(); ++i) {
        e.add(run.samples[i]);
        // Every tick that falls on this sample is recorded before the next add(), since tick()
        // uses the newest sample. This relies on tickSamples being in ascending order; several
        // ticks may share a sample.
        while (nextTick < run.tickSamples.size() && run.tickSamples[nextTick] <= i) {
            e.tick();
            ++nextTick;
        }
    }
    return e.finish(run.level, run.car, run.clock, run.finishTime, run.sampleRate);
}

// Tries every sample, then every second, then every third, and returns the first result that fits
// maxText. From 30 samples a second these give 30, 15 and 10, the rates decode() accepts. When
// none fits, the last attempt is returned although it is too long, so the caller must check the
// length.
std::vector<uint8_t> encodeForLink(const GhostRun& run, size_t maxText) {
    std::vector<uint8_t> bytes;
    for (int every : {1, 2, 3}) {
        if (run.sampleRate % every != 0) continue;
        GhostRun sparse = run;
        sparse.sampleRate = run.sampleRate / every;
        sparse.samples.clear();
        for (size_t i = 0; i < run.samples.size(); i += static_cast<size_t>(every)) sparse.samples.push_back(run.samples[i]);
        // The last sample stays, so the ghost still stops where the run finished.
        if ((run.samples.size() - 1) % static_cast<size_t>(every) != 0) sparse.samples.push_back(run.samples.back());
        // Ticks move to the first kept sample at or after them: keeping every third, tick 7
        // becomes (7 + 2) / 3 = 3, which was sample 9.
        for (uint32_t& t : sparse.tickSamples)
            t = std::min<uint32_t>(static_cast<uint32_t>((t + every - 1) / every), static_cast<uint32_t>(sparse.samples.size() - 1));
        bytes = encode(sparse);
        // The exact length toLinkText() produces, 4n / 3 rounded up: 4 bytes need 6 characters.
        if ((bytes.size() * 4 + 2) / 3 <= maxText) break;
    }
    return bytes;
}

// Returns a run only when every check passes; otherwise it returns nothing and leaves the reason
// in error, worded to follow a subject named by the caller.
std::optional<GhostRun> decode(std::span<const uint8_t> bytes, const GhostLimits& limits, std::string& error) {
    if (bytes.size() < kMagic.size() + 1) {
        error = bytes.empty() ? "it is empty" : "it is cut short";
        return std::nullopt;
    }
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        error = "it is not a ghost";
        return std::nullopt;
    }
    if (bytes[3] != kVersion) {
        error = "it is of version " + std::to_string(bytes[3]) + ", this game reads version " + std::to_string(kVersion);
        return std::nullopt;
    }
    auto body = inflateBody(bytes.subspan(4), error);
    if (!body) return std::nullopt;

    Reader r{*body};
    GhostRun run;
    // Declarators in one declaration are evaluated left to right, so the reads happen in the order
    // written.
    const uint64_t level = r.varint(), car = r.varint(), clock = r.varint(), finishMs = r.varint();
    const uint64_t rate = r.varint(), n = r.varint(), ticks = r.varint();
    if (r.failed) {
        error = "its header is cut short";
        return std::nullopt;
    }
    if (level < 1 || level > static_cast<uint64_t>(limits.levels)) {
        error = "level " + std::to_string(level) + " does not exist";
        return std::nullopt;
    }
    if (car < 1 || car > static_cast<uint64_t>(limits.cars)) {
        error = "car " + std::to_string(car) + " does not exist";
        return std::nullopt;
    }
    if (rate != 10 && rate != 15 && rate != 30) {
        error = "it is sampled " + std::to_string(rate) + " times a second (this game reads 10, 15 or 30)";
        return std::nullopt;
    }
    if (n == 0) {
        error = "it holds no samples";
        return std::nullopt;
    }
    // The limit is a length in seconds scaled to this run's rate. It comes before any buffer is
    // sized by n, so a damaged count cannot ask for huge memory.
    if (n > kMaxSamples / GhostRun::kSampleRate * rate) {
        error = "it is far too long (" + std::to_string(n / rate) + " s, at most " + std::to_string(kMaxSamples / GhostRun::kSampleRate) + " s)";
        return std::nullopt;
    }
    // The clock counts its ticks (the run's own clock, which may run ahead of the car on long frames).
    if (ticks > n || clock > ticks + 1 || finishMs > n * 1000 / rate + 1000) {
        // For example, 300 samples at 30 a second allow a finish of up to 300 * 1000 / 30 + 1000 =
        // 11000 ms.
        error = "its clock (" + std::to_string(clock) + " s, " + std::to_string(ticks) + " ticks, finished at " +
                std::to_string(finishMs) + " ms) does not fit its " + std::to_string(n) + " samples";
        return std::nullopt;
    }
    run.level = static_cast<int>(level);
    run.sampleRate = static_cast<int>(rate);
    run.car = static_cast<int>(car);
    run.clock = static_cast<int>(clock);
    run.finishTime = static_cast<float>(finishMs) / 1000.f;
    uint64_t tick = 0;
    for (uint64_t i = 0; i < ticks; ++i) {
        // Adds up the gaps tick() stored; testing each sum against n keeps every entry a valid
        // index into samples.
        tick += r.varint();
        if (r.failed || tick >= n) {
            error = "its clock ticks are damaged";
            return std::nullopt;
        }
        run.tickSamples.push_back(static_cast<uint32_t>(tick));
    }
    run.samples.resize(n);
    std::vector<int64_t> column;
    for (int axis = 0; axis < 3; ++axis) {
        if (!r.column(column, n, 2)) {
            error = "its positions are damaged";
            return std::nullopt;
        }
        for (size_t i = 0; i < n; ++i) {
            float v = static_cast<float>(static_cast<double>(column[i]) * kPositionStep);
            if (std::fabs(v) > kMaxCoordinate) {
                error = "a position lies " + std::to_string(static_cast<long long>(v)) + " m out";
                return std::nullopt;
            }
            run.samples[i].position[axis] = v;
        }
    }
    std::vector<Vec3> rotations(n, Vec3(0));
    for (int c = 0; c < 3; ++c) {
        if (!r.column(column, n, 2)) {
            error = "its rotations are damaged";
            return std::nullopt;
        }
        for (size_t i = 0; i < n; ++i) rotations[i][c] = static_cast<float>(column[i]) / kRotationScale;
    }
    for (size_t i = 0; i < n; ++i) {
        const float len2 = glm::dot(rotations[i], rotations[i]);
        // Rounding three components to 1/1024 can lift the squared length above 1 by less than
        // 0.002, so a little slack is allowed. Anything longer cannot come from a unit quaternion.
        if (!(len2 <= 1.01f)) {
            error = "sample " + std::to_string(i) + " has no rotation";
            return std::nullopt;
        }
        const Vec3 v = rotations[i];
        // The floor at 0 keeps that slack from giving the square root of a negative number, and
        // normalize takes out the rounding error. The Quat constructor takes w first.
        run.samples[i].rotation = glm::normalize(Quat(std::sqrt(std::max(0.f, 1.f - len2)), v.x, v.y, v.z));
    }
    if (!r.column(column, n, 1)) {
        error = "its steering is damaged";
        return std::nullopt;
    }
    for (size_t i = 0; i < n; ++i) {
        float steer = static_cast<float>(column[i]) / kSteerScale;
        if (std::fabs(steer) > 1.6f) {
            error = "sample " + std::to_string(i) + " steers past a quarter turn";
            return std::nullopt;
        }
        run.samples[i].steer = steer;
    }
    int64_t spin = 0, step = 0;
    for (size_t i = 0; i < n; ++i) {
        // Read here rather than through column(), because these sums wrap at a full turn. The
        // encoder's wrapSpin yields -32 to 31 only, so anything else is damage.
        int64_t d = r.signedValue();
        if (r.failed || d < -kSpinSteps / 2 || d >= kSpinSteps / 2) {
            error = "its wheel turns are damaged";
            return std::nullopt;
        }
        step = wrapSpin(step + d);
        // Adding kSpinSteps before the second remainder keeps a backward turn positive: from 2, a
        // step of -5 gives 61.
        spin = ((spin + step) % kSpinSteps + kSpinSteps) % kSpinSteps;
        run.samples[i].spin = static_cast<float>(spin) * kTurn / kSpinSteps;
    }
    // Leftover bytes mean the counts in the header do not describe this body.
    if (r.at != body->size()) {
        error = "bytes follow the end of its samples";
        return std::nullopt;
    }
    return run;
}

namespace {
// A character's place is its six-bit value; fromLinkText() spells out the same order in its
// ranges, so the two must agree.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
}

// Three bytes make four characters. One or two left over make two or three, with no padding: the
// single byte 0xFF becomes "_w".
std::string toLinkText(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
    }
    if (size_t rest = bytes.size() - i) {
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (rest == 2) v |= uint32_t(bytes[i + 1]) << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        if (rest == 2) out.push_back(kAlphabet[(v >> 6) & 63]);
    }
    return out;
}

std::optional<std::vector<uint8_t>> fromLinkText(const std::string& text, size_t maxBytes) {
    // No byte count gives a length of 4k + 1. The size test is a rough one made before reserving
    // memory; the exact one follows the loop.
    if (text.size() % 4 == 1 || text.size() / 4 * 3 > maxBytes + 3) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '-') v = 62;
        else if (c == '_') v = 63;
        else return std::nullopt;
        // Old bits fall off the top of acc unharmed, since only the lowest ones are still needed.
        // For "_w", acc reaches 4080 with 12 bits, and 4080 >> 4 gives 255; the 4 bits left at the
        // end are dropped.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    if (out.size() > maxBytes) return std::nullopt;
    return out;
}

}  // namespace dune::ghostcodec
