#pragma once
// The 3D view's share of the frame's resolution, steered by the time between frames. While
// frames come slower than the target the view is drawn into a smaller target and stretched over
// the frame, under the UI, which is still drawn at the frame's full resolution (text and
// buttons stay sharp); once they come fast enough again the share grows back, a step at a time.
// A frame that goes to a window takes the stretched view straight into the window's
// framebuffer, drawn as one textured triangle: no full-size copy of the frame in between, and a
// software rasteriser (a phone browser's fallback, the test machines) draws a triangle over
// the screen several times faster than it blits one.
// The floor keeps the view at no fewer than one pixel per window point: a screen of one pixel
// per point (a desktop window) is never scaled.
#include <string>

#include "platform/engine/render/FrameTarget.h"
#include "platform/engine/render/GlShader.h"

namespace dune {

class ViewScale {
public:
    // Frames of this duration or longer are too slow, of the lower one fast enough to grow.
    static constexpr float kSlowFrame = 1.0f / 50;
    static constexpr float kFastFrame = 1.0f / 57;
    static constexpr float kStep = 0.05f;     // the share moves in steps of this (a new target each)
    static constexpr float kMinShare = 0.5f;  // never below half the width and height
    static constexpr float kWindow = 0.4f;    // seconds of frames averaged before a decision
    static constexpr float kStall = 0.25f;    // a longer frame is a stall (loading, a tab coming back), not a pace
    static constexpr int kFastWindowsToGrow = 5;
    static constexpr float kCeilingSeconds = 10;  // after slow frames, how long no larger share is tried

    // Pixels of the frame per window point (2 on a phone's screen of two): the floor follows.
    void setPixelRatio(float ratio);
    // The time since the last frame (real time, not game time).
    void frameTime(float seconds);
    float share() const { return share_; }
    float floor() const { return floor_; }

    // Where the 3D view draws this frame: `frame` itself at full share, else the smaller
    // target (multisampled by `samples`). Null with `error` set when it cannot be made.
    FrameTarget* viewTarget(FrameTarget& frame, int samples, std::string& error);
    // Stretches the smaller target's picture over `frame` (nothing at full share).
    void upscale(const FrameTarget& frame) const;
    // Draws the smaller target's picture stretched, filtered, over the window's framebuffer of
    // width x height, and leaves that framebuffer bound for the UI (nothing at full share).
    // `emptyVao` is a vertex array with no attributes. False with `error` set when the
    // stretching program does not build, and false alone while the driver is still compiling
    // it: the caller stretches onto its frame instead.
    bool upscaleToWindow(int width, int height, GLuint emptyVao, std::string& error);

private:
    void decide(float meanFrame);

    FrameTarget small_;
    GlShader stretch_;
    bool stretchFailed_ = false;
    bool stretchStarted_ = false;  // handed to the driver ahead of its first use
    float floor_ = 1;
    float share_ = 1;
    float windowTime_ = 0;
    int windowFrames_ = 0;
    int fastWindows_ = 0;
    float ceiling_ = 1;      // the share adopted at the last slow frames: not exceeded for a while
    float ceilingLeft_ = 0;  // seconds
};

}  // namespace dune
