#include "platform/engine/render/FrameTarget.h"

#include <algorithm>
#include <cstring>

namespace dune {

namespace {
// A frame's attachments (an RGBA8 texture and a 24-bit depth with stencil, single or
// multisampled) are ones OpenGL ES 3 and WebGL 2 must take at any size within the context's
// limits. Once the driver said so for a kind, a frame rebuilt at another size (a resized window,
// the view drawn smaller while frames come slowly) is not asked again: the answer waits for the
// GPU to finish all the work queued before it, which on a page is a long stall of its thread.
struct Known {
    bool complete[2] = {false, false};  // single-sampled, multisampled
    GLint maxSize = 0;
};
Known& known() {
    static Known k;
    return k;
}

bool withinLimits(int width, int height) {
    Known& k = known();
    if (k.maxSize <= 0) {
        GLint texture = 0, renderbuffer = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
        k.maxSize = std::min(texture, renderbuffer);
    }
    return k.maxSize <= 0 || (width <= k.maxSize && height <= k.maxSize);
}

// Whether the bound framebuffer is complete, asking the driver only for a kind not seen
// complete before or a size beyond the limits.
bool complete(bool multisampled, int width, int height, GLenum& status) {
    bool& seen = known().complete[multisampled ? 1 : 0];
    status = GL_FRAMEBUFFER_COMPLETE;
    if (seen && withinLimits(width, height)) return true;
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    seen = seen || status == GL_FRAMEBUFFER_COMPLETE;
    return status == GL_FRAMEBUFFER_COMPLETE;
}
}  // namespace

FrameTarget::~FrameTarget() { release(); }

// Zeroing the names lets this run again without deleting anything twice, as when ensure releases
// before a rebuild and the destructor follows. samples_ keeps its old value, because a zero fbo_
// is enough to force the next rebuild.
void FrameTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
    if (msColor_) glDeleteRenderbuffers(1, &msColor_);
    if (msDepth_) glDeleteRenderbuffers(1, &msDepth_);
    fbo_ = color_ = depth_ = msFbo_ = msColor_ = msDepth_ = 0;
    w_ = h_ = 0;
}

bool FrameTarget::ensure(int width, int height, int samples, std::string& error) {
    if (width == w_ && height == h_ && samples == samples_ && fbo_) return true;
    release();
    if (width <= 0 || height <= 0) return false;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Sampled stretched over a larger frame (ViewScale): the edge pixels blend with their own
    // side, not with the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    GLenum status = 0;
    const bool ok = complete(false, width, height, status);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        error = "the frame buffer of " + std::to_string(width) + " x " + std::to_string(height) + " is incomplete (status " +
                std::to_string(status) + ")";
        release();
        return false;
    }
    w_ = width;
    h_ = height;
    samples_ = samples;
    if (samples > 1) {
        GLint maxSamples = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        int n = std::min(samples, static_cast<int>(maxSamples));
        glGenRenderbuffers(1, &msColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &msDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &msFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
        GLenum msStatus = 0;
        const bool msOk = complete(true, width, height, msStatus);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!msOk) {  // smooth edges are a nicety: draw without them
            glDeleteFramebuffers(1, &msFbo_);
            glDeleteRenderbuffers(1, &msColor_);
            glDeleteRenderbuffers(1, &msDepth_);
            msFbo_ = msColor_ = msDepth_ = 0;
        }
    }
    return true;
}

void FrameTarget::resolve() const {
    if (!msFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    // A multisampled source needs both rectangles to be the same size. Only colour is copied, so
    // the plain frame's depth buffer does not receive the scene's depth.
    glBlitFramebuffer(0, 0, w_, h_, 0, 0, w_, h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FrameTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : fbo_);
    glViewport(0, 0, w_, h_);
}

void FrameTarget::blitToWindow() const {
    if (!fbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w_, h_, 0, 0, w_, h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FrameTarget::stretchOnto(const FrameTarget& to) const {
    if (!fbo_ || !to.fbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.fbo_);
    glBlitFramebuffer(0, 0, w_, h_, 0, 0, to.w_, to.h_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<unsigned char> FrameTarget::readPixels() const {
    // Without buffers w_ and h_ are zero, so the early return below hands back an empty vector.
    std::vector<unsigned char> px(static_cast<size_t>(w_) * h_ * 4);
    if (!fbo_) return px;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run bottom up; images run top down.
    const size_t row = static_cast<size_t>(w_) * 4;
    std::vector<unsigned char> tmp(row);
    // Swaps rows from both ends towards the middle: with 5 rows, 0 trades with 4 and 1 with 3, and
    // row 2 stays put.
    for (int y = 0; y < h_ / 2; ++y) {
        unsigned char* a = px.data() + y * row;
        unsigned char* b = px.data() + (h_ - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the frame is opaque
    return px;
}

}  // namespace dune
