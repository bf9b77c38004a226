#pragma once
// Draws a frame: the sun's shadow map, the sky, every visible mesh renderer lit by the sun and
// the ambient light with fog, the particle effects, then the UI's draw data on top. Everything
// goes into the frame target, which the presentation copies to the window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/EngineSystem.h"
#include "platform/engine/render/FrameTarget.h"
#include "platform/engine/render/GlShader.h"
#include "platform/engine/render/MeshCache.h"
#include "platform/engine/render/ShadowMap.h"
#include "platform/engine/render/UiRenderer.h"

namespace dune {

class UiSystem;
class Camera;
class Light;

class SceneRenderer : public EngineSystem {
public:
    // Builds the GL programs and buffers on the current context; null with `error` set.
    static std::unique_ptr<SceneRenderer> create(UiSystem* ui, std::string& error);
    ~SceneRenderer() override;
    // Called when the engine destroys this system (the presentation lets go of it).
    std::function<void()> onDestroyed;

    void setDrawableSize(int w, int h) { width_ = w; height_ = h; }
    // Multisampling of the frame (1: none).
    void setSamples(int samples) { samples_ = samples; }
    void render(Engine& engine) override;
    // Frees every GL object while the context still exists; drawing stops.
    void shutdown() { gpu_.reset(); }

    // The last frame's pixels (RGBA, top row first) and size.
    std::vector<unsigned char> readFrame(int& width, int& height) const;
    void blitToWindow() const;
    int drawCallsLastFrame() const { return drawCalls_; }

private:
    SceneRenderer() = default;
    struct Sun;
    void drawShadows(Engine& engine, const Sun& sun, const Vec3& focus, float radius);
    void drawSky(const Camera* cam, const Sun& sun, const Mat4& viewProj, const Vec3& eye);
    void drawMeshes(Engine& engine, const Sun& sun, const Mat4& viewProj, const Vec3& eye);
    void drawParticles(Engine& engine, const Mat4& view, const Mat4& viewProj);

    // Everything that lives on the GL context.
    struct Gpu {
        FrameTarget target;
        ShadowMap shadow;
        MeshCache meshes;
        UiRenderer ui;
        GlShader mesh, depth, sky, particle;
        GLuint emptyVao = 0, particleVao = 0, particleVbo = 0;
        ~Gpu();
    };
    UiSystem* ui_ = nullptr;
    std::unique_ptr<Gpu> gpu_;
    std::vector<float> particleScratch_;
    int width_ = 1280, height_ = 720;
    int samples_ = 4;
    int drawCalls_ = 0;
};

}  // namespace dune
