#pragma once
// The game's sound clips, synthesized at start-up: no sound files ship with the game.
// Mono float samples at 44.1 kHz; looping clips are built to loop without a seam.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dune {

struct Clip {
    std::vector<float> samples;  // -1..1
    int rate = 44100;
    float seconds() const { return static_cast<float>(samples.size()) / rate; }
};

// Fills a clip's samples (already sized to its length, all 0).
using ClipSynth = std::function<void(std::vector<float>&)>;

// Tools for clips: a note's frequency, a plucked note added at `at` seconds (wrapping past the
// end, so that loops have no seam), scaling to a peak.
float midiHz(int note);
void pluck(std::vector<float>& samples, float at, float hz, float len, float amp, float decay);
void normalize(std::vector<float>& samples, float peak);

class ClipLibrary {
public:
    // A clip of the game's own, synthesized with the engine's clips.
    static void registerClip(const std::string& name, float seconds, ClipSynth make);
    // Every named clip: the engine's "engine", "click", "explosion", "star", "music_menu",
    // "music_course", and the registered ones.
    static ClipLibrary synthesizeAll();
    // Length of a named clip in seconds without synthesizing it (0 for an unknown name).
    static float lengthOf(const std::string& name);
    static bool known(const std::string& name);

    const Clip* find(const std::string& name) const;
    const std::map<std::string, Clip>& clips() const { return clips_; }

private:
    std::map<std::string, Clip> clips_;
};

}  // namespace dune
