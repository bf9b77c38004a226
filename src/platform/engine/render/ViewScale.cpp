#include "platform/engine/render/ViewScale.h"

#include <algorithm>
#include <cmath>

namespace dune {

namespace {

// One triangle over the whole viewport, its corners made from the vertex's number; the
// picture's texture coordinates run 0..1 across the screen. The version line comes from
// GlShader::build.
const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uPicture, vUv).rgb, 1.0); }
)";

}  // namespace

void ViewScale::setPixelRatio(float ratio) {
    floor_ = std::clamp(1.0f / std::max(ratio, 1e-3f), kMinShare, 1.0f);
    share_ = std::max(share_, floor_);
    ceiling_ = std::max(ceiling_, floor_);
}

void ViewScale::frameTime(float seconds) {
    if (ceilingLeft_ > 0 && (ceilingLeft_ -= std::max(seconds, 0.0f)) <= 0) ceiling_ = 1;
    if (floor_ >= 1 || !(seconds > 0) || seconds >= kStall) return;
    windowTime_ += seconds;
    ++windowFrames_;
    if (windowTime_ < kWindow) return;
    decide(windowTime_ / windowFrames_);
    windowTime_ = 0;
    windowFrames_ = 0;
}

// The view's cost goes with its pixels, the square of the share: a frame too slow by some
// factor takes the share down by that factor's square root at once (a step at least); fast
// frames grow it by one step after a few windows, never back to a share just found too slow.
void ViewScale::decide(float meanFrame) {
    const float quantum = kStep;
    if (meanFrame >= kSlowFrame) {
        fastWindows_ = 0;
        if (share_ > floor_) {
            const float wanted = share_ * std::sqrt(kSlowFrame / meanFrame);
            const float stepped = std::floor(std::min(wanted, share_ - quantum) / quantum + 1e-3f) * quantum;
            share_ = std::clamp(stepped, floor_, 1.0f);
        }
        // Anything above this share was too slow a moment ago: not tried again for a while.
        ceiling_ = share_;
        ceilingLeft_ = kCeilingSeconds;
        return;
    }
    if (meanFrame > kFastFrame || share_ >= 1) {
        fastWindows_ = 0;
        return;
    }
    if (++fastWindows_ < kFastWindowsToGrow) return;
    fastWindows_ = 0;
    const float grown = std::min(1.0f, std::round((share_ + quantum) / quantum) * quantum);
    if (grown > ceiling_ + 1e-4f) return;
    share_ = std::max(grown, floor_);
}

FrameTarget* ViewScale::viewTarget(FrameTarget& frame, int samples, std::string& error) {
    // Where the view may be drawn smaller, its stretching program goes to the driver with the
    // first frame: the first smaller frame finds it compiled instead of waiting for it.
    if (floor_ < 1 && !stretchStarted_) {
        stretchStarted_ = true;
        stretch_.start("view stretch", kStretchVertex, kStretchFragment);
    }
    if (share_ >= 1) return &frame;
    const int w = std::max(1, static_cast<int>(std::lround(frame.width() * share_)));
    const int h = std::max(1, static_cast<int>(std::lround(frame.height() * share_)));
    return small_.ensure(w, h, samples, error) ? &small_ : nullptr;
}

void ViewScale::upscale(const FrameTarget& frame) const {
    if (share_ >= 1) return;
    small_.resolve();
    small_.stretchOnto(frame);
}

bool ViewScale::upscaleToWindow(int width, int height, GLuint emptyVao, std::string& error) {
    if (share_ >= 1) return true;
    if (stretchFailed_) return false;
    // A program the driver is still compiling is not waited for: the caller copies the view
    // onto its frame this time.
    if (stretch_.pending() && stretch_.tellsDone() && !stretch_.done()) return false;
    if (!stretch_.built() &&
        !(stretch_.pending() ? stretch_.finish(error) : stretch_.build("view stretch", kStretchVertex, kStretchFragment, error))) {
        stretchFailed_ = true;
        return false;
    }
    small_.resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    stretch_.use();
    stretch_.set("uPicture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, small_.colorTexture());
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    return true;
}

}  // namespace dune
