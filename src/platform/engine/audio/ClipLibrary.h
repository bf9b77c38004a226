#pragma once
// The game's sound clips, synthesized at start-up: no sound files ship with the game.
// Mono float samples at 44.1 kHz; looping clips are built to loop without a seam.
#include <map>
#include <string>
#include <vector>

namespace dune {

struct Clip {
    std::vector<float> samples;  // -1..1
    int rate = 44100;
    float seconds() const { return static_cast<float>(samples.size()) / rate; }
};

class ClipLibrary {
public:
    // Every named clip: "engine", "click", "explosion", "finish", "coin", "star",
    // "music_menu", "music_course".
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
