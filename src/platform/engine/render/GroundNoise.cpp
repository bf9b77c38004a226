#include "platform/engine/render/GroundNoise.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/Log.h"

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

// Smoothly interpolated value noise over a lattice of `cells` x `cells` points that wraps at
// the tile's edges, sampled at the centres of `size` x `size` texels. The lattice's hashes and
// each column's (and row's) lattice points and blend are worked out once, not for every texel.
class ValueNoise {
public:
    ValueNoise(int cells, int size) : cells_(cells), lattice_(static_cast<size_t>(cells) * cells) {
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) lattice_[static_cast<size_t>(j) * cells + i] = hash(static_cast<float>(i), static_cast<float>(j));
        axis_.reserve(static_cast<size_t>(size));
        for (int k = 0; k < size; ++k) {
            // Texel centres, so that the texture's bilinear filter meets the lattice halfway.
            const float x = (k + 0.5f) / size * cells;
            const int ix = static_cast<int>(std::floor(x));
            const float f = x - ix;
            axis_.push_back({wrap(ix), wrap(ix + 1), f * f * (3 - 2 * f)});
        }
    }

    // The noise at texel (i, j).
    float at(int i, int j) const {
        const Step& x = axis_[static_cast<size_t>(i)];
        const Step& y = axis_[static_cast<size_t>(j)];
        const float* row0 = &lattice_[static_cast<size_t>(y.lo) * cells_];
        const float* row1 = &lattice_[static_cast<size_t>(y.hi) * cells_];
        const float a = row0[x.lo], b = row0[x.hi], c = row1[x.lo], d = row1[x.hi];
        return (a + (b - a) * x.blend) * (1 - y.blend) + (c + (d - c) * x.blend) * y.blend;
    }

private:
    struct Step {
        int lo, hi;   // the lattice points either side, wrapped
        float blend;  // smoothstep from lo to hi
    };
    int wrap(int i) const { return ((i % cells_) + cells_) % cells_; }

    int cells_;
    std::vector<float> lattice_;
    std::vector<Step> axis_;
};

}  // namespace

std::vector<uint8_t> GroundNoise::bake(int size) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size);
    const ValueNoise broad(8, size), middle(30, size), fine(144, size);
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const float n = 0.6f * broad.at(i, j) + 0.3f * middle.at(i, j) + 0.1f * fine.at(i, j);
            px[static_cast<size_t>(j) * size + i] = static_cast<uint8_t>(std::clamp(std::lround(n * 255.0f), 0L, 255L));
        }
    return px;
}

std::vector<uint8_t> GroundNoise::halve(const std::vector<uint8_t>& level, int size) {
    const int half = std::max(size / 2, 1);
    std::vector<uint8_t> out(static_cast<size_t>(half) * half);
    auto at = [&](int i, int j) { return static_cast<int>(level[static_cast<size_t>(std::min(j, size - 1)) * size + std::min(i, size - 1)]); };
    for (int j = 0; j < half; ++j)
        for (int i = 0; i < half; ++i)
            out[static_cast<size_t>(j) * half + i] =
                static_cast<uint8_t>((at(2 * i, 2 * j) + at(2 * i + 1, 2 * j) + at(2 * i, 2 * j + 1) + at(2 * i + 1, 2 * j + 1) + 2) / 4);
    return out;
}

std::vector<std::vector<uint8_t>> GroundNoise::levels(int size) {
    std::vector<std::vector<uint8_t>> out;
    out.push_back(bake(size));
    // The mip levels are averaged here rather than by glGenerateMipmap: a software rasteriser
    // compiles a shader for that at every start, which cost more than the rest of its start-up.
    for (; size > 1; size /= 2) out.push_back(halve(out.back(), size));
    return out;
}

GroundNoise::~GroundNoise() {
    if (texture_) glDeleteTextures(1, &texture_);
}

void GroundNoise::startBaking() {
    if (baking_.valid() || texture_ || failed_) return;
#ifdef __EMSCRIPTEN__
    baking_ = std::async(std::launch::deferred, [] { return levels(); });  // the page has one thread
#else
    baking_ = std::async(std::launch::async, [] { return levels(); });
#endif
}

GLuint GroundNoise::texture() {
    if (texture_ || failed_) return texture_;
    std::string error;
    if (!make(error)) {
        failed_ = true;
        Log::error("renderer: " + error + "; the ground is drawn without its mottling");
    }
    return texture_;
}

bool GroundNoise::make(std::string& error) {
    startBaking();
    const std::vector<std::vector<uint8_t>> mips = baking_.get();
    while (glGetError() != GL_NO_ERROR) {
    }  // what came before is not this texture's
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t mip = 0; mip < mips.size(); ++mip) {
        const int size = std::max(kSize >> mip, 1);
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(mip), GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, mips[mip].data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The nearest mip level, filtered: far ground does not shimmer, and each pixel reads one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture_);
        texture_ = 0;
        error = "the ground's noise texture (" + std::to_string(kSize) + " x " + std::to_string(kSize) + ", R8) could not be made";
        return false;
    }
    return true;
}

}  // namespace dune
