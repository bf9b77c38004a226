#pragma once
// The ground's mottling as a texture: three octaves of value noise (90, 24 and 5 metre cells,
// weighted 0.6, 0.3 and 0.1) over a tile of 720 metres that repeats seamlessly. Baked once on
// the CPU, so the ground's pixels take one filtered fetch instead of twelve hashes. The bake runs
// on a thread of its own from the renderer's start, and the texture is made the first time a
// frame draws ground: a screen without ground (the garage) never waits for it.
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "platform/engine/render/Gl.h"

namespace dune {

class GroundNoise {
public:
    static constexpr int kSize = 512;          // texels along each side of the tile
    static constexpr float kTileMetres = 720;  // the shader samples at world xz / kTileMetres

    // The tile's values, row after row (0 to 255), seamless across its edges.
    static std::vector<uint8_t> bake(int size = kSize);
    // The next mip level of a `size` x `size` level: each texel the mean of four.
    static std::vector<uint8_t> halve(const std::vector<uint8_t>& level, int size);

    // Every mip level of the tile, the full size first and 1 x 1 last.
    static std::vector<std::vector<uint8_t>> levels(int size = kSize);

    GroundNoise() = default;
    GroundNoise(const GroundNoise&) = delete;
    GroundNoise& operator=(const GroundNoise&) = delete;
    ~GroundNoise();
    // Starts baking the levels (on a thread of their own where there are threads).
    void startBaking();
    // The texture, made on the GL context the first time it is asked for (after the bake, which
    // starts then if it has not); 0 when it could not be made, which is logged once.
    GLuint texture();
    bool made() const { return texture_ != 0; }

private:
    bool make(std::string& error);

    std::future<std::vector<std::vector<uint8_t>>> baking_;
    GLuint texture_ = 0;
    bool failed_ = false;
};

}  // namespace dune
