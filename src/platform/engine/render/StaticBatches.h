#pragma once
// The still meshes of a scene merged into few vertex buffers, one per material and patch of
// ground, so that a level's hundreds of pieces cost a few draw calls. Nothing has to be marked
// still: a renderer whose drawn state (mesh, world transform, colour, material) has not changed
// for a few frames joins its batch; the frame it changes, is hidden, deactivated or destroyed,
// it leaves, and its batch is rebuilt without it. What moves is left to the caller to draw.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/engine/render/Gl.h"

#include "platform/engine/base/Types.h"
#include "platform/engine/render/MeshCache.h"

namespace dune {

class MeshRenderer;

// One renderer as it is drawn this frame.
struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    const GpuMesh* mesh = nullptr;
    MeshInstance instance;
    int material = 0;
    bool castShadows = true;
    // A closed solid drawn unmirrored: its faces turned away from the eye can be skipped.
    bool closed = false;
};

class StaticBatches {
public:
    // Frames a renderer must hold still before it joins a batch.
    static constexpr int kSettleFrames = 10;
    // The side of a batch's patch of ground, metres.
    static constexpr float kCell = 80;

    struct Batch {
        GLuint vao = 0, vbo = 0;
        GLsizei vertexCount = 0;
        int material = 0;
        bool castShadows = true;
        bool closed = false;  // closed solids only: drawn with the faces turned away culled
        Vec3 lo{0}, hi{0};    // the box around its vertices
        Vec3 center{0};
        float radius = 0;
    };

    StaticBatches() = default;
    ~StaticBatches();
    StaticBatches(const StaticBatches&) = delete;
    StaticBatches& operator=(const StaticBatches&) = delete;

    // Takes this frame's drawn renderers; fills `moving` with those not in a batch, and
    // rebuilds the batches whose members changed.
    void update(const std::vector<DrawItem>& items, std::vector<const DrawItem*>& moving);
    const std::vector<const Batch*>& batches() const { return list_; }
    // Whether a batch that casts shadows was built or dropped since the last call.
    bool takeCasterChange() {
        bool c = castersChanged_;
        castersChanged_ = false;
        return c;
    }
    // Forgets everything (the GL objects too); the next frames start over.
    void clear();

private:
    struct Key {
        int material;
        bool cast;
        bool closed;
        int x, z;
        bool operator==(const Key& o) const {
            return material == o.material && cast == o.cast && closed == o.closed && x == o.x && z == o.z;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return ((static_cast<size_t>(k.material) * 2 + k.cast) * 2 + k.closed) * 0x9E3779B97F4A7C15ull ^ (static_cast<size_t>(k.x) * 73856093u) ^
                   (static_cast<size_t>(k.z) * 19349663u);
        }
    };
    struct Tracked {
        DrawItem item;
        uint64_t seen = 0;
        int still = 0;
        bool batched = false;
        Key key{};
    };
    struct Group {
        std::vector<const MeshRenderer*> members;
        Batch gpu;
        bool dirty = false;
    };
    static bool sameLook(const DrawItem& a, const DrawItem& b);
    void leave(Tracked& t);
    void rebuild(Group& g);

    std::unordered_map<const MeshRenderer*, Tracked> tracked_;
    std::unordered_map<Key, Group, KeyHash> groups_;
    std::vector<const Batch*> list_;
    std::vector<float> scratch_;
    uint64_t frame_ = 0;
    bool castersChanged_ = false;
};

}  // namespace dune
