#pragma once
// The floor of a drawn course frame: the triangles the renderer would draw from the same camera
// and the interface's quads, in plain vertex colour. Taken from the scene once (every shown
// mesh renderer in view, at its pose then, in the renderer's order: near to far, the ground
// last; closed solids with the faces turned away culled, as the renderer culls them) and drawn
// into a frame target like the renderer's (the same size and multisampling), cleared to the
// sky's colour instead of drawing a sky; no shadow pass, no lighting, no texture.
#include <memory>
#include <string>

namespace dune {
class Engine;
}

namespace benchwork {

class UnshadedFrame {
public:
    // Null with `error` set when the scene has no camera or GL refuses something.
    static std::unique_ptr<UnshadedFrame> capture(dune::Engine& engine, int width, int height, int samples, std::string& error);
    ~UnshadedFrame();
    // Clears, draws the triangles, then the quads, and resolves the frame; returns the draw calls.
    int draw();
    long triangles() const { return triangles_; }
    long quads() const { return quadTriangles_ / 2; }

private:
    UnshadedFrame() = default;
    struct Gl;
    std::unique_ptr<Gl> gl_;
    long triangles_ = 0, quadTriangles_ = 0;
};

}  // namespace benchwork
