#pragma once
// The game's sound clips, synthesized by the game itself: no sound files ship with the game.
// Mono float samples at 44.1 kHz; looping clips are built to loop without a seam.
// A clip is made in small pieces, a few each frame, so that opening the sound costs the start
// nothing: the same samples as making it in one go, only spread out.
#include <cstddef>
#include <deque>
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

// A clip's making as small pieces that run in the order they are added: a voice with its own
// state (a filter, a noise source) carries it from one piece to the next, so the samples are
// those of making the clip in one go.
class ClipPieces {
public:
    using Piece = std::function<void(std::vector<float>&)>;
    using Voice = std::function<float(float t)>;
    void add(Piece p) { list_.push_back(std::move(p)); }
    // A voice added from sample `start` for `length` samples (wrapping past the end, so that
    // loops have no seam); it is given the seconds since its start.
    void voice(size_t start, size_t length, Voice v);
    // Writes every sample of `count` in turn: `sample(b, i)` writes sample i.
    void samples(size_t count, std::function<void(std::vector<float>&, size_t)> sample);
    // A plucked note, as pluck() adds it.
    void pluck(float at, float hz, float len, float amp, float decay);
    // Scales the clip to a peak, as normalize() does.
    void normalize(float peak);
    std::vector<Piece> take() { return std::move(list_); }

private:
    std::vector<Piece> list_;
};

class ClipLibrary {
public:
    // A clip of the game's own, synthesized with the engine's clips: in one piece, or in the
    // pieces `plan` adds for a clip of `samples` samples.
    static void registerClip(const std::string& name, float seconds, ClipSynth make);
    static void registerClip(const std::string& name, float seconds, std::function<void(ClipPieces&, size_t samples)> plan);
    // Every named clip, made now: the engine's "engine", "click", "explosion", "star",
    // "music_menu", "music_course", and the registered ones.
    static ClipLibrary synthesizeAll();
    // Every named clip, none made yet: makeFor() and makeNow() make them.
    static ClipLibrary toMake();
    // Length of a named clip in seconds without synthesizing it (0 for an unknown name).
    static float lengthOf(const std::string& name);
    static bool known(const std::string& name);

    // A made clip; null while it waits to be made, and for a name that is no clip. A made
    // clip stays where it is for the library's life.
    const Clip* find(const std::string& name) const;
    // The named clip, what is left of it made now; null for a name that is no clip.
    const Clip* makeNow(const std::string& name);
    // The named clip is made before the others that wait.
    void makeNext(const std::string& name);
    // Makes waiting clips a piece at a time until `seconds` have gone by (one piece at least);
    // true once every clip is made.
    bool makeFor(double seconds);
    bool allMade() const { return waiting_.empty(); }
    // The clips made so far.
    const std::map<std::string, Clip>& clips() const { return clips_; }

    using Piece = ClipPieces::Piece;
    // A clip's pieces, in the order they run, for a clip of `samples` samples.
    using Plan = std::function<std::vector<Piece>(size_t samples)>;

private:
    struct Making {
        std::string name;
        size_t length = 0;  // samples
        Plan plan;
        Clip clip;
        std::vector<Piece> pieces;
        size_t next = 0;  // the next piece to run
        bool started = false;
    };
    // Runs the making's next piece; true when that finished the clip (it is in clips_ then).
    bool runPiece(std::deque<Making>::iterator making);
    std::deque<Making> waiting_;
    std::map<std::string, Clip> clips_;
};

}  // namespace dune
