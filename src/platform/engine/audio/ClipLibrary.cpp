/*
 * Synthesizes the game's sounds in small steps, so that a frame can make a little at a time.
 * toMake() queues an entry for each built-in or registered clip; runPiece() allocates the entry's
 * buffer and asks its plan for pieces on the first call, runs one piece per call, and moves the
 * finished samples to clips_. makeFor(), makeNow() and synthesizeAll() all advance through
 * runPiece(). The pieces of a clip must run in the order they were added, because later ones build
 * on the samples and shared state that earlier ones left.
 */
#include "platform/engine/audio/ClipLibrary.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

namespace dune {

namespace {

constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;
// The samples one piece adds at most: a fraction of a millisecond for the richest voice.
constexpr size_t kPieceSamples = 1024;

using Piece = ClipPieces::Piece;
using Voice = ClipPieces::Voice;
using Pieces = ClipPieces;

struct ClipSpec {
    std::string name;
    float seconds;
    ClipLibrary::Plan plan;
};

// A tiny deterministic noise source, so that every run sounds the same.
struct Noise {
    // The seed must not be 0: the shifts and xors below would then give 0 for good.
    unsigned s = 0x9E3779B9u;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 24 bits, 0 to 16777215, divided by 8388608 give 0 to just under 2, so the result
        // lies in -1 to just under 1.
        return static_cast<float>(s & 0xFFFFFF) / 8388608.0f - 1.0f;
    }
};

Voice pluckVoice(float hz, float amp, float decay) {
    return [=](float t) {
        // The level climbs from 0 to full in 1/300 s, about 3 ms, so the note does not begin with
        // a click; the decay runs from the start.
        float env = std::min(1.0f, t * 300.0f) * std::exp(-t * decay);
        return amp * env * (std::sin(kTau * hz * t) + 0.3f * std::sin(kTau * 2 * hz * t) + 0.1f * std::sin(kTau * 3 * hz * t));
    };
}

void pluckInto(Pieces& p, float at, float hz, float len, float amp, float decay) { p.pluck(at, hz, len, amp, decay); }

// A four-stroke rumble: harmonics of 40 Hz with firing pulses and a periodic hiss. Every
// component has a whole number of cycles in the clip's one second, so the loop has no seam.
std::vector<Piece> makeEngine(size_t n) {
    Pieces p;
    auto phases = std::make_shared<std::array<float, 40>>();
    Noise rnd;
    // Scattered phases keep the sines from all peaking together. The six harmonics use the first
    // six, the 30 hiss sines the next 30.
    for (float& ph : *phases) ph = (rnd.next() + 1) * kTau;
    p.samples(n, [phases](std::vector<float>& b, size_t i) {
        const float* ph = phases->data();
        float t = static_cast<float>(i) / kRate;
        float v = 0;
        const float amps[] = {1.0f, 0.7f, 0.45f, 0.35f, 0.2f, 0.12f};
        for (int h = 0; h < 6; ++h) v += amps[h] * std::sin(kTau * 40.0f * (h + 1) * t + ph[h]);
        float pulse = 0.6f + 0.4f * std::pow(0.5f + 0.5f * std::sin(kTau * 80.0f * t), 4.0f);
        float hiss = 0;
        for (int k = 0; k < 30; ++k) hiss += std::sin(kTau * (150.0f + 11.0f * k) * t + ph[6 + k]);
        b[i] = v * pulse + 0.05f * hiss;
    });
    p.normalize(0.7f);
    return p.take();
}

std::vector<Piece> makeClick(size_t n) {
    Pieces p;
    // The generator is shared so that its state runs on from piece to piece; a copy in each piece
    // would repeat the same noise.
    auto rnd = std::make_shared<Noise>();
    p.samples(n, [rnd](std::vector<float>& b, size_t i) {
        float t = static_cast<float>(i) / kRate;
        float env = std::exp(-t * 140.0f);
        b[i] = env * (0.7f * std::sin(kTau * 1800.0f * t) + 0.3f * rnd->next());
    });
    p.normalize(0.6f);
    return p.take();
}

std::vector<Piece> makeExplosion(size_t n) {
    struct State {
        Noise rnd;
        float lp = 0, lp2 = 0;
    };
    Pieces p;
    auto s = std::make_shared<State>();
    p.samples(n, [s](std::vector<float>& b, size_t i) {
        float t = static_cast<float>(i) / kRate;
        float env = (1 - std::exp(-t * 200.0f)) * std::exp(-t * 2.2f);
        // The smoothing factor falls from 0.27 towards 0.02; the noise passes through two such
        // low-pass steps in a row.
        float cutoff = 0.02f + 0.25f * std::exp(-t * 6.0f);  // bright crack, then a dull roar
        s->lp += cutoff * (s->rnd.next() - s->lp);
        s->lp2 += cutoff * (s->lp - s->lp2);
        // The pitch heard is the slope of the phase, 55 - 50t Hz. It reaches 0 at 1.1 s, when the
        // two decays have left about 0.3% of the boom.
        float boom = std::sin(kTau * (55.0f - 25.0f * t) * t) * std::exp(-t * 3.0f);
        b[i] = env * (1.6f * s->lp2 + 0.7f * boom);
    });
    p.normalize(0.9f);
    return p.take();
}

std::vector<Piece> makeStar(size_t) {
    Pieces p;
    // Notes 84, 88, 92 and 96 start 50 ms apart. The last ends at 0.15 + 0.3 = 0.45 s, inside the
    // clip's 0.5 s, so nothing wraps to its start.
    for (int k = 0; k < 4; ++k) pluckInto(p, 0.05f * k, midiHz(84 + 4 * k), 0.3f, 0.6f, 10.0f);
    p.normalize(0.7f);
    return p.take();
}

void hat(Pieces& p, float at, float amp, const std::shared_ptr<Noise>& rnd) {
    // hp and prev are the memory of a high-pass filter. They live in the lambda, and voice() keeps
    // a single copy of it, so the filter runs on across pieces.
    p.voice(static_cast<size_t>(at * kRate), kRate / 20, [amp, rnd, hp = 0.0f, prev = 0.0f](float t) mutable {
        float x = rnd->next();
        hp = 0.7f * (hp + x - prev);
        prev = x;
        return amp * hp * std::exp(-t * 60.0f);
    });
}

void kick(Pieces& p, float at, float amp) {
    p.voice(static_cast<size_t>(at * kRate), kRate / 4, [=](float t) {
        // The tone starts at 140 Hz and soon settles at 50 Hz as the inner exponential dies away.
        return amp * std::sin(kTau * (50.0f + 90.0f * std::exp(-t * 30.0f)) * t) * std::exp(-t * 12.0f);
    });
}

void snare(Pieces& p, float at, float amp, const std::shared_ptr<Noise>& rnd) {
    p.voice(static_cast<size_t>(at * kRate), kRate / 6, [amp, rnd](float t) {
        return amp * (0.6f * rnd->next() + 0.4f * std::sin(kTau * 190.0f * t)) * std::exp(-t * 25.0f);
    });
}

void pad(Pieces& p, float at, float len, const int* chord, float amp) {
    // The notes are copied out because the voice runs after the caller has returned, when its
    // chord table is gone.
    const int c0 = chord[0], c1 = chord[1], c2 = chord[2];
    p.voice(static_cast<size_t>(at * kRate), static_cast<size_t>(len * kRate), [=](float t) {
        const int notes[3] = {c0, c1, c2};
        // A quarter of a second of fade at either end, so one chord passes into the next without a
        // click.
        float env = std::min(1.0f, t * 4.0f) * std::min(1.0f, (len - t) * 4.0f);
        float v = 0;
        for (int k = 0; k < 3; ++k) {
            float hz = midiHz(notes[k]);
            v += std::sin(kTau * hz * t) + 0.25f * std::sin(kTau * hz * 1.003f * 2 * t);
        }
        return amp * env * v;
    });
}

// A relaxed loop for the menus: C, Am, F, G at 120 beats per minute, two bars each.
std::vector<Piece> makeMenuMusic(size_t) {
    Pieces p;
    auto rnd = std::make_shared<Noise>();
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const float beat = 0.5f;
    for (int bar = 0; bar < 8; ++bar) {
        const int* ch = chords[bar / 2];
        float t0 = bar * 4 * beat;
        // A pad lasts both bars of its chord, so it starts on even bars only. Eight bars of four
        // 0.5 s beats fill the 16 s given in kBuiltIn.
        if (bar % 2 == 0) pad(p, t0, 8 * beat, ch, 0.12f);
        for (int q = 0; q < 4; ++q) pluckInto(p, t0 + q * beat, midiHz(ch[0] - 24), 0.45f, 0.5f, 6.0f);
        for (int e = 0; e < 8; ++e) pluckInto(p, t0 + e * beat / 2, midiHz(ch[e % 3] + 12), 0.3f, 0.18f, 9.0f);
        for (int q = 0; q < 4; ++q) hat(p, t0 + q * beat + beat / 2, 0.15f, rnd);
    }
    p.normalize(0.6f);
    return p.take();
}

// A driving loop for the courses: Am, F, C, G at 150 beats per minute.
std::vector<Piece> makeCourseMusic(size_t) {
    Pieces p;
    auto rnd = std::make_shared<Noise>();
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}};
    const float beat = 0.4f;
    // Ten bars of four 0.4 s beats make 16 s. The chords run Am, F, C, G, Am, so the loop returns
    // from Am to Am.
    for (int bar = 0; bar < 10; ++bar) {
        const int* ch = chords[(bar / 2) % 4];
        float t0 = bar * 4 * beat;
        for (int q = 0; q < 4; ++q) kick(p, t0 + q * beat, 0.8f);
        snare(p, t0 + beat, 0.35f, rnd);
        snare(p, t0 + 3 * beat, 0.35f, rnd);
        for (int e = 0; e < 8; ++e) {
            pluckInto(p, t0 + e * beat / 2, midiHz(ch[0] - 24), 0.2f, 0.45f, 10.0f);
            hat(p, t0 + e * beat / 2 + beat / 4, 0.12f, rnd);
        }
        for (int s = 0; s < 16; ++s) {
            const int arp[4] = {0, 1, 2, 1};
            pluckInto(p, t0 + s * beat / 4, midiHz(ch[arp[s % 4]] + 12), 0.15f, 0.14f, 14.0f);
        }
    }
    p.normalize(0.6f);
    return p.take();
}

// The seconds must agree with what each plan lays out: a voice that runs past the end wraps to the
// start, and a longer clip would end in silence.
const ClipSpec kBuiltIn[] = {
    {"engine", 1.0f, makeEngine},
    {"click", 0.05f, makeClick},
    {"explosion", 2.2f, makeExplosion},
    {"star", 0.5f, makeStar},
    {"music_menu", 16.0f, makeMenuMusic},
    {"music_course", 16.0f, makeCourseMusic},
};

std::vector<ClipSpec>& registered() {
    // Built on first use, so a clip registered during static initialization finds the list ready.
    static std::vector<ClipSpec> clips;
    return clips;
}

// The engine's clips, then the registered ones (a registered name replaces an earlier one).
std::vector<ClipSpec> allClips() {
    std::vector<ClipSpec> all(std::begin(kBuiltIn), std::end(kBuiltIn));
    for (const ClipSpec& c : registered()) {
        auto same = std::find_if(all.begin(), all.end(), [&](const ClipSpec& a) { return a.name == c.name; });
        // The replacement takes the old entry's place, and with it the old turn in the making
        // order.
        if (same != all.end()) *same = c;
        else all.push_back(c);
    }
    return all;
}

}  // namespace

// Note 69 is 440 Hz and twelve notes double it: 81 gives 880 Hz, 57 gives 220 Hz.
float midiHz(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

void normalize(std::vector<float>& b, float peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    // A silent buffer stays as it is; its peak of 0 cannot be divided by.
    if (m > 0)
        for (float& v : b) v *= peak / m;
}

void pluck(std::vector<float>& b, float at, float hz, float len, float amp, float decay) {
    Pieces p;
    pluckInto(p, at, hz, len, amp, decay);
    for (Piece& piece : p.take()) piece(b);
}

void ClipPieces::voice(size_t start, size_t length, Voice v) {
    // All pieces call this one copy, so a voice with state must have them run in order. A length
    // of 2205 makes three: 0 to 1024, to 2048, to 2205.
    auto shared = std::make_shared<Voice>(std::move(v));
    for (size_t from = 0; from < length; from += kPieceSamples) {
        const size_t to = std::min(length, from + kPieceSamples);
        add([shared, start, from, to](std::vector<float>& buf) {
            const size_t n = buf.size();
            // Time counts from the voice's start. The sum wraps, so tails carry over a loop's
            // seam: in 22050 samples, a voice starting at 22000 reaches sample 0 at i = 50.
            for (size_t i = from; i < to; ++i) buf[(start + i) % n] += (*shared)(static_cast<float>(i) / kRate);
        });
    }
}

void ClipPieces::samples(size_t count, std::function<void(std::vector<float>&, size_t)> sample) {
    // The function gets the buffer and writes the sample itself. The plans above assign rather
    // than add, so such a pass must come before any voices.
    auto shared = std::make_shared<std::function<void(std::vector<float>&, size_t)>>(std::move(sample));
    for (size_t from = 0; from < count; from += kPieceSamples) {
        const size_t to = std::min(count, from + kPieceSamples);
        add([shared, from, to](std::vector<float>& buf) {
            for (size_t i = from; i < to; ++i) (*shared)(buf, i);
        });
    }
}

void ClipPieces::pluck(float at, float hz, float len, float amp, float decay) {
    voice(static_cast<size_t>(at * kRate), static_cast<size_t>(len * kRate), pluckVoice(hz, amp, decay));
}

// The peak is looked for, then every sample scaled, a range at a time: the same products as
// normalize() makes.
void ClipPieces::normalize(float peak) {
    // Shared by the searching and the scaling pieces. Every search piece must have run before the
    // first scaling, and anything added to the clip after this call is not normalized.
    auto loudest = std::make_shared<float>(0.0f);
    // The clip's length is known only when the pieces run: each piece covers its share of
    // whatever length that is.
    constexpr size_t kShares = 24;
    for (size_t k = 0; k < kShares; ++k)
        add([loudest, k](std::vector<float>& buf) {
            // One share's end is the next one's start, so the rounding leaves no gap or overlap:
            // 100 samples split as 0 to 4, 4 to 8, and so on up to 100.
            const size_t from = buf.size() * k / kShares, to = buf.size() * (k + 1) / kShares;
            float m = *loudest;
            for (size_t i = from; i < to; ++i) m = std::max(m, std::fabs(buf[i]));
            *loudest = m;
        });
    for (size_t k = 0; k < kShares; ++k)
        add([loudest, peak, k](std::vector<float>& buf) {
            const float m = *loudest;
            if (m <= 0) return;
            const size_t from = buf.size() * k / kShares, to = buf.size() * (k + 1) / kShares;
            for (size_t i = from; i < to; ++i) buf[i] *= peak / m;
        });
}

void ClipLibrary::registerClip(const std::string& name, float seconds, ClipSynth make) {
    // The whole synth becomes a single piece, which makeFor() cannot interrupt; a long clip is
    // better given as a plan.
    registered().push_back({name, seconds, [make = std::move(make)](size_t) { return std::vector<Piece>{make}; }});
}

void ClipLibrary::registerClip(const std::string& name, float seconds, std::function<void(ClipPieces&, size_t)> plan) {
    // The plan is called when the clip's first piece is due, not here, so whatever it refers to
    // must live until then.
    registered().push_back({name, seconds, [plan = std::move(plan)](size_t n) {
                                ClipPieces p;
                                plan(p, n);
                                return p.take();
                            }});
}

ClipLibrary ClipLibrary::toMake() {
    ClipLibrary lib;
    // The list is read once: a clip registered later is not made by this library, though
    // lengthOf() knows it.
    for (const ClipSpec& clipDef : allClips()) {
        Making m;
        m.name = clipDef.name;
        m.length = static_cast<size_t>(clipDef.seconds * kRate);
        m.plan = clipDef.plan;
        lib.waiting_.push_back(std::move(m));
    }
    return lib;
}

ClipLibrary ClipLibrary::synthesizeAll() {
    ClipLibrary lib = toMake();
    while (!lib.waiting_.empty())
        while (!lib.runPiece(lib.waiting_.begin())) {
        }
    return lib;
}

// Returns true when the clip is finished; its entry is then erased and the iterator must not be
// used again. A plan without pieces finishes at once as a silent clip.
bool ClipLibrary::runPiece(std::deque<Making>::iterator it) {
    Making& m = *it;
    if (!m.started) {
        m.started = true;
        m.clip.samples.assign(m.length, 0.0f);
        m.pieces = m.plan(m.length);
    }
    if (m.next < m.pieces.size()) {
        m.pieces[m.next](m.clip.samples);
        m.pieces[m.next] = nullptr;  // what it held (a voice's state) goes with it
        ++m.next;
    }
    if (m.next < m.pieces.size()) return false;
    clips_[m.name] = std::move(m.clip);
    waiting_.erase(it);
    return true;
}

const Clip* ClipLibrary::makeNow(const std::string& name) {
    if (const Clip* made = find(name)) return made;
    auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Making& m) { return m.name == name; });
    if (it == waiting_.end()) return nullptr;
    // Blocks until the clip is done. One that was already begun goes on from its next piece.
    while (!runPiece(it)) {
    }
    return find(name);
}

void ClipLibrary::makeNext(const std::string& name) {
    auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Making& m) { return m.name == name; });
    if (it == waiting_.end() || it == waiting_.begin()) return;
    // Moved out first, because erasing and pushing invalidate the iterator. The entry keeps its
    // progress, as does a half-made clip that it overtakes.
    Making m = std::move(*it);
    waiting_.erase(it);
    waiting_.push_front(std::move(m));
}

bool ClipLibrary::makeFor(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!waiting_.empty()) {
        runPiece(waiting_.begin());
        // The clock is read after a piece, so even a budget of 0 makes progress, and a call can
        // overrun by up to one piece.
        if (Clock::now() >= end) break;
    }
    return waiting_.empty();
}

float ClipLibrary::lengthOf(const std::string& name) {
    // The merged list is built anew on each call, so a replaced clip reports its new length. The
    // result 0 means unknown, so a clip needs a positive length to count as known.
    for (const auto& clipDef : allClips())
        if (name == clipDef.name) return clipDef.seconds;
    return 0;
}

bool ClipLibrary::known(const std::string& name) { return lengthOf(name) > 0; }

// Null both for an unknown clip and for one still waiting; lengthOf() tells the two apart.
const Clip* ClipLibrary::find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

}  // namespace dune
