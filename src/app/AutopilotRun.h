#pragma once
// One level driven by the autopilot: opens car N's course with level L chosen (as the garage and
// the level carousel would leave them), puts the autopilot on the player's car, presses Play and
// runs frames until the car finishes, crashes or runs out of time.
#include <optional>
#include <string>

namespace dune {

class Engine;
class SceneObject;

struct AutopilotResult {
    int car = 0, level = 0;
    bool finished = false;           // the finish zone was reached
    bool crashed = false;            // the game-over panel came up
    float clock = 0;                 // the run clock at the end (whole seconds)
    int stars = 0;                   // what the finish awarded (0 without a finish)
    double gameSeconds = 0;          // game time from Play to the end
    std::optional<unsigned> person;  // the seed of a person-like driver
};

// {"car":N,"level":L,"finished":bool,"crashed":bool,"clock":T,"stars":S} (and "person":SEED)
std::string autopilotJson(const AutopilotResult& r);

class AutopilotRun {
public:
    AutopilotRun(Engine& engine, int car, int level);
    // Loads the course scene and arms the autopilot. False with `error` when the scene cannot be opened.
    bool open(std::string& error);
    // Before open: drive like a person at a keyboard, seeing the road `seconds` late.
    void setReaction(float seconds) { reaction_ = seconds; }
    // Before open: every tap this many seconds longer than planned (negative: shorter).
    void setTapShift(float seconds) { tapShift_ = seconds; }
    // Before open: drive like a person, each with its own jitter of taps and reaction drawn
    // from `seed` (the reaction is kPersonReaction unless setReaction says otherwise).
    void setPerson(unsigned seed) {
        person_ = seed;
        result_.person = seed;
    }
    static constexpr float kPersonReaction = 0.3f;        // seconds late, on average...
    static constexpr float kPersonReactionJitter = 0.1f;  // ...give or take this much
    static constexpr float kPersonTapShift = 0.1f;        // taps this much longer than planned...
    static constexpr float kPersonTapJitter = 0.15f;      // ...give or take this much
    static constexpr float kPersonShortestTap = 0.3f;     // and none shorter than this
    static constexpr float kPersonFullSteerAngle = 20;    // aim (degrees) it holds a key down for
    // Presses the course's Play button (through its button, as a click would).
    void pressPlay();
    // Checks the run after a frame: true while it goes on.
    bool running();
    const AutopilotResult& result() const { return result_; }
    bool playing() const { return playing_; }
    // Game seconds allowed after Play: the level's target time plus the one-star margin and 25 s.
    double timeLimit() const;

private:
    bool panelShown(const char* member) const;
    void trace();
    Engine& engine_;
    AutopilotResult result_;
    bool playing_ = false;
    double playedAt_ = 0;
    double nextTrace_ = 0;
    std::optional<float> reaction_;
    std::optional<float> tapShift_;
    std::optional<unsigned> person_;
};

}  // namespace dune
