#pragma once
// The engine's ghosts: its ghost store, which follows the progress store (a new profile brings
// its own ghosts), and the runs of this session that a replay or a share may ask for.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ghost/GhostCodec.h"
#include "platform/ghost/GhostRun.h"
#include "platform/ghost/GhostStore.h"

namespace dune {

class Engine;

class GhostLibrary {
public:
    GhostLibrary(Engine& engine, GhostLimits limits) : engine_(engine), limits_(limits) {}
    // The engine's library, made on first use with the game's level and car ranges.
    static GhostLibrary& of(Engine& engine, GhostLimits limits);

    GhostStore& store();
    const GhostLimits& limits() const { return limits_; }

    // The run just finished in this session, coded and decoded (what a replay shows and a share sends).
    struct Finished {
        std::shared_ptr<const GhostRun> run;
        std::vector<uint8_t> bytes;
    };
    const std::optional<Finished>& lastFinished() const { return last_; }
    void setLastFinished(Finished f) { last_ = std::move(f); }

    // A ghost handed in from outside (a link, a file): decoded and kept apart from the player's
    // own; false with the one message to show when it cannot be used.
    bool acceptShared(const std::vector<uint8_t>& bytes, std::string& message);

private:
    Engine& engine_;
    GhostLimits limits_;
    std::unique_ptr<GhostStore> store_;
    std::optional<Finished> last_;
};

}  // namespace dune
