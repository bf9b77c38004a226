#include "platform/engine/render/GroundNoise.h"

#include <algorithm>
#include <cmath>

namespace dune {

namespace {

float fract(float x) { return x - std::floor(x); }

// A hash of a lattice point without sine, in [0, 1).
float hash(float x, float y) {
    float q0 = fract(x * 0.1031f), q1 = fract(y * 0.1031f), q2 = fract(x * 0.1031f);
    const float d = q0 * (q1 + 33.33f) + q1 * (q2 + 33.33f) + q2 * (q0 + 33.33f);
    q0 += d;
    q1 += d;
    q2 += d;
    return fract((q0 + q1) * q2);
}

// Smoothly interpolated value noise with `cells` lattice cells across the tile, wrapping at its
// edges; (u, v) in tile units, 0 to 1.
float valueNoise(float u, float v, int cells) {
    const float x = u * cells, y = v * cells;
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - ix, fy = y - iy;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [cells](int i, int j) {
        return hash(static_cast<float>(((i % cells) + cells) % cells), static_cast<float>(((j % cells) + cells) % cells));
    };
    const float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

}  // namespace

std::vector<uint8_t> GroundNoise::bake(int size) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size);
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            // Texel centres, so that the texture's bilinear filter meets the lattice halfway.
            const float u = (i + 0.5f) / size, v = (j + 0.5f) / size;
            const float n = 0.6f * valueNoise(u, v, 8) + 0.3f * valueNoise(u, v, 30) + 0.1f * valueNoise(u, v, 144);
            px[static_cast<size_t>(j) * size + i] = static_cast<uint8_t>(std::clamp(std::lround(n * 255.0f), 0L, 255L));
        }
    return px;
}

GroundNoise::~GroundNoise() {
    if (texture_) glDeleteTextures(1, &texture_);
}

bool GroundNoise::init(std::string& error) {
    const std::vector<uint8_t> px = bake(kSize);
    while (glGetError() != GL_NO_ERROR) {
    }  // what came before is not this texture's
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, px.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenerateMipmap(GL_TEXTURE_2D);
    // The nearest mip level, filtered: far ground does not shimmer, and each pixel reads one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {
        error = "the ground's noise texture (" + std::to_string(kSize) + " x " + std::to_string(kSize) + ", R8) could not be made";
        return false;
    }
    return true;
}

}  // namespace dune
