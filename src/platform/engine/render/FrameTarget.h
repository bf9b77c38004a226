#pragma once
// The frame the renderer draws into: a colour texture and a depth buffer of the drawable's size.
// It outlives the swap, so a screenshot can read the last frame at any time.
#include <string>
#include <vector>

#include "platform/engine/render/Gl.h"

namespace dune {

class FrameTarget {
public:
    ~FrameTarget();
    // (Re)creates the buffers when the size changes. With samples > 1 drawing goes into a
    // multisampled buffer that resolve() smooths into the frame.
    bool ensure(int width, int height, int samples, std::string& error);
    void bind() const;
    void resolve() const;
    // Copies the frame onto the window's framebuffer.
    void blitToWindow() const;
    // Stretches the (resolved) frame, filtered, over all of `to`, which draws unsampled.
    void stretchOnto(const FrameTarget& to) const;
    // RGBA rows, top row first.
    std::vector<unsigned char> readPixels() const;
    // The (resolved) picture as a texture, filtered linearly; 0 before the first ensure().
    GLuint colorTexture() const { return color_; }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    void release();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
    int w_ = 0, h_ = 0, samples_ = 0;
};

}  // namespace dune
