#pragma once
// The ground's mottling as a texture: three octaves of value noise (90, 24 and 5 metre cells,
// weighted 0.6, 0.3 and 0.1) over a tile of 720 metres that repeats seamlessly. Baked once on
// the CPU, so the ground's pixels take one filtered fetch instead of twelve hashes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/render/Gl.h"

namespace dune {

class GroundNoise {
public:
    static constexpr int kSize = 512;         // texels along each side of the tile
    static constexpr float kTileMetres = 720; // the shader samples at world xz / kTileMetres

    // The tile's values, row after row (0 to 255), seamless across its edges.
    static std::vector<uint8_t> bake(int size = kSize);
    // The next mip level of a `size` x `size` level: each texel the mean of four.
    static std::vector<uint8_t> halve(const std::vector<uint8_t>& level, int size);

    ~GroundNoise();
    bool init(std::string& error);
    GLuint texture() const { return texture_; }

private:
    GLuint texture_ = 0;
};

}  // namespace dune
