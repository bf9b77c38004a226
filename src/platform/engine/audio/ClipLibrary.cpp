#include "platform/engine/audio/ClipLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace dune {

namespace {

constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;

struct ClipSpec {
    std::string name;
    float seconds;
    ClipSynth make;
};

// A tiny deterministic noise source, so that every run sounds the same.
struct Noise {
    unsigned s = 0x9E3779B9u;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s & 0xFFFFFF) / 8388608.0f - 1.0f;
    }
};

// Adds a voice into a looping buffer: positions past the end wrap to the start.
void addWrapped(std::vector<float>& buf, size_t start, size_t length, const std::function<float(float t)>& voice) {
    const size_t n = buf.size();
    for (size_t i = 0; i < length; ++i) buf[(start + i) % n] += voice(static_cast<float>(i) / kRate);
}

// A four-stroke rumble: harmonics of 40 Hz with firing pulses and a periodic hiss. Every
// component has a whole number of cycles in the clip's one second, so the loop has no seam.
void makeEngine(std::vector<float>& b) {
    Noise rnd;
    float phases[40];
    for (float& p : phases) p = (rnd.next() + 1) * kTau;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float v = 0;
        const float amps[] = {1.0f, 0.7f, 0.45f, 0.35f, 0.2f, 0.12f};
        for (int h = 0; h < 6; ++h) v += amps[h] * std::sin(kTau * 40.0f * (h + 1) * t + phases[h]);
        float pulse = 0.6f + 0.4f * std::pow(0.5f + 0.5f * std::sin(kTau * 80.0f * t), 4.0f);
        float hiss = 0;
        for (int k = 0; k < 30; ++k) hiss += std::sin(kTau * (150.0f + 11.0f * k) * t + phases[6 + k]);
        b[i] = v * pulse + 0.05f * hiss;
    }
    normalize(b, 0.7f);
}

void makeClick(std::vector<float>& b) {
    Noise rnd;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float env = std::exp(-t * 140.0f);
        b[i] = env * (0.7f * std::sin(kTau * 1800.0f * t) + 0.3f * rnd.next());
    }
    normalize(b, 0.6f);
}

void makeExplosion(std::vector<float>& b) {
    Noise rnd;
    float lp = 0, lp2 = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float env = (1 - std::exp(-t * 200.0f)) * std::exp(-t * 2.2f);
        float cutoff = 0.02f + 0.25f * std::exp(-t * 6.0f);  // bright crack, then a dull roar
        lp += cutoff * (rnd.next() - lp);
        lp2 += cutoff * (lp - lp2);
        float boom = std::sin(kTau * (55.0f - 25.0f * t) * t) * std::exp(-t * 3.0f);
        b[i] = env * (1.6f * lp2 + 0.7f * boom);
    }
    normalize(b, 0.9f);
}

void makeStar(std::vector<float>& b) {
    for (int k = 0; k < 4; ++k) pluck(b, 0.05f * k, midiHz(84 + 4 * k), 0.3f, 0.6f, 10.0f);
    normalize(b, 0.7f);
}

void hat(std::vector<float>& b, float at, float amp, Noise& rnd) {
    float hp = 0, prev = 0;
    addWrapped(b, static_cast<size_t>(at * kRate), kRate / 20, [&](float t) {
        float x = rnd.next();
        hp = 0.7f * (hp + x - prev);
        prev = x;
        return amp * hp * std::exp(-t * 60.0f);
    });
}

void kick(std::vector<float>& b, float at, float amp) {
    addWrapped(b, static_cast<size_t>(at * kRate), kRate / 4, [=](float t) {
        return amp * std::sin(kTau * (50.0f + 90.0f * std::exp(-t * 30.0f)) * t) * std::exp(-t * 12.0f);
    });
}

void snare(std::vector<float>& b, float at, float amp, Noise& rnd) {
    addWrapped(b, static_cast<size_t>(at * kRate), kRate / 6, [&](float t) {
        return amp * (0.6f * rnd.next() + 0.4f * std::sin(kTau * 190.0f * t)) * std::exp(-t * 25.0f);
    });
}

void pad(std::vector<float>& b, float at, float len, const int* chord, float amp) {
    addWrapped(b, static_cast<size_t>(at * kRate), static_cast<size_t>(len * kRate), [=](float t) {
        float env = std::min(1.0f, t * 4.0f) * std::min(1.0f, (len - t) * 4.0f);
        float v = 0;
        for (int k = 0; k < 3; ++k) {
            float hz = midiHz(chord[k]);
            v += std::sin(kTau * hz * t) + 0.25f * std::sin(kTau * hz * 1.003f * 2 * t);
        }
        return amp * env * v;
    });
}

// A relaxed loop for the menus: C, Am, F, G at 120 beats per minute, two bars each.
void makeMenuMusic(std::vector<float>& b) {
    Noise rnd;
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const float beat = 0.5f;
    for (int bar = 0; bar < 8; ++bar) {
        const int* ch = chords[bar / 2];
        float t0 = bar * 4 * beat;
        if (bar % 2 == 0) pad(b, t0, 8 * beat, ch, 0.12f);
        for (int q = 0; q < 4; ++q) pluck(b, t0 + q * beat, midiHz(ch[0] - 24), 0.45f, 0.5f, 6.0f);
        for (int e = 0; e < 8; ++e) pluck(b, t0 + e * beat / 2, midiHz(ch[e % 3] + 12), 0.3f, 0.18f, 9.0f);
        for (int q = 0; q < 4; ++q) hat(b, t0 + q * beat + beat / 2, 0.15f, rnd);
    }
    normalize(b, 0.6f);
}

// A driving loop for the courses: Am, F, C, G at 150 beats per minute.
void makeCourseMusic(std::vector<float>& b) {
    Noise rnd;
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}};
    const float beat = 0.4f;
    for (int bar = 0; bar < 10; ++bar) {
        const int* ch = chords[(bar / 2) % 4];
        float t0 = bar * 4 * beat;
        for (int q = 0; q < 4; ++q) kick(b, t0 + q * beat, 0.8f);
        snare(b, t0 + beat, 0.35f, rnd);
        snare(b, t0 + 3 * beat, 0.35f, rnd);
        for (int e = 0; e < 8; ++e) {
            pluck(b, t0 + e * beat / 2, midiHz(ch[0] - 24), 0.2f, 0.45f, 10.0f);
            hat(b, t0 + e * beat / 2 + beat / 4, 0.12f, rnd);
        }
        for (int s = 0; s < 16; ++s) {
            const int arp[4] = {0, 1, 2, 1};
            pluck(b, t0 + s * beat / 4, midiHz(ch[arp[s % 4]] + 12), 0.15f, 0.14f, 14.0f);
        }
    }
    normalize(b, 0.6f);
}

const ClipSpec kBuiltIn[] = {
    {"engine", 1.0f, makeEngine},
    {"click", 0.05f, makeClick},
    {"explosion", 2.2f, makeExplosion},
    {"star", 0.5f, makeStar},
    {"music_menu", 16.0f, makeMenuMusic},
    {"music_course", 16.0f, makeCourseMusic},
};

std::vector<ClipSpec>& registered() {
    static std::vector<ClipSpec> clips;
    return clips;
}

// The engine's clips, then the registered ones (a registered name replaces an earlier one).
std::vector<ClipSpec> allClips() {
    std::vector<ClipSpec> all(std::begin(kBuiltIn), std::end(kBuiltIn));
    for (const ClipSpec& c : registered()) {
        auto same = std::find_if(all.begin(), all.end(), [&](const ClipSpec& a) { return a.name == c.name; });
        if (same != all.end()) *same = c;
        else all.push_back(c);
    }
    return all;
}

}  // namespace

float midiHz(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

void normalize(std::vector<float>& b, float peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : b) v *= peak / m;
}

void pluck(std::vector<float>& b, float at, float hz, float len, float amp, float decay) {
    size_t start = static_cast<size_t>(at * kRate);
    size_t n = static_cast<size_t>(len * kRate);
    addWrapped(b, start, n, [=](float t) {
        float env = std::min(1.0f, t * 300.0f) * std::exp(-t * decay);
        return amp * env * (std::sin(kTau * hz * t) + 0.3f * std::sin(kTau * 2 * hz * t) + 0.1f * std::sin(kTau * 3 * hz * t));
    });
}

void ClipLibrary::registerClip(const std::string& name, float seconds, ClipSynth make) {
    registered().push_back({name, seconds, std::move(make)});
}

ClipLibrary ClipLibrary::synthesizeAll() {
    ClipLibrary lib;
    for (const auto& clipDef : allClips()) {
        Clip c;
        c.samples.assign(static_cast<size_t>(clipDef.seconds * kRate), 0.0f);
        clipDef.make(c.samples);
        lib.clips_[clipDef.name] = std::move(c);
    }
    return lib;
}

float ClipLibrary::lengthOf(const std::string& name) {
    for (const auto& clipDef : allClips())
        if (name == clipDef.name) return clipDef.seconds;
    return 0;
}

bool ClipLibrary::known(const std::string& name) { return lengthOf(name) > 0; }

const Clip* ClipLibrary::find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

}  // namespace dune
