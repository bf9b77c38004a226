#pragma once
// Draws a frame: the sun's shadow map, the sky, every visible mesh renderer lit by the sun and
// the ambient light with fog, the particle effects, then the UI's draw data on top. Everything
// goes into the frame target, which the presentation copies to the window; a frame whose 3D
// view is drawn smaller is put together in the window's framebuffer instead (ViewScale).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object/EngineSystem.h"
#include "platform/engine/render/FrameTarget.h"
#include "platform/engine/render/GlShader.h"
#include "platform/engine/render/GroundNoise.h"
#include "platform/engine/render/Materials.h"
#include "platform/engine/render/MeshCache.h"
#include "platform/engine/render/ShadowMap.h"
#include "platform/engine/render/StaticBatches.h"
#include "platform/engine/render/UiRenderer.h"
#include "platform/engine/render/ViewScale.h"

namespace dune {

class UiSystem;
class Camera;
class Light;

class SceneRenderer : public EngineSystem {
public:
    // Builds the GL programs and buffers on the current context; null with `error` set. With
    // `waitForPrograms` false the programs are only started: programsDone() says when the
    // driver has them, finishPrograms() checks them (else the first frame does).
    static std::unique_ptr<SceneRenderer> create(UiSystem* ui, std::string& error, bool waitForPrograms = true);
    ~SceneRenderer() override;
    // Called when the engine destroys this system (the presentation lets go of it).
    std::function<void()> onDestroyed;

    void setDrawableSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    // Drawable pixels per window point: above 1 the 3D view may be drawn smaller when frames
    // come slowly (ViewScale).
    void setPixelRatio(float ratio) {
        if (gpu_) gpu_->viewScale.setPixelRatio(ratio);
    }
    // The 3D view's share of the frame's width and height this frame.
    float viewShare() const { return gpu_ ? gpu_->viewScale.share() : 1; }
    // Multisampling of the frame (1: none).
    void setSamples(int samples) { samples_ = samples; }
    int samples() const { return samples_; }
    void render(World& engine) override;
    // Frees every GL object while the context still exists; drawing stops.
    void shutdown() { gpu_.reset(); }
    // Lets go of every GL object without deleting one, for a process that ends right after and
    // takes its context with it (deleting them one by one costs a short run more than a
    // millisecond); drawing stops.
    void abandon() { (void)gpu_.release(); }

    // Whether frames are shown in a window: a frame whose 3D view is drawn smaller is then put
    // together in the window's framebuffer (ViewScale), not in the frame target.
    void setPresentsToWindow(bool on) { toWindow_ = on; }
    // The last frame's pixels (RGBA, top row first) and size.
    std::vector<unsigned char> readFrame(int& width, int& height);
    // Copies the frame to the window's framebuffer, unless it was drawn there.
    void blitToWindow() const;
    int drawCallsLastFrame() const { return drawCalls_; }
    // Builds every mesh program (each material, with and without shadows) that is otherwise
    // built on first use; false with the first one's error.
    bool buildAllPrograms(std::string& error);
    // Starts up to `count` more of those mesh programs, to be finished later; false once
    // every one has been started.
    bool startMorePrograms(int count);
    // The mesh programs are handed to the driver ahead of their first use: all at once where
    // the context compiles on threads of its own and tells when it is done (each is checked
    // in the first frame after it is), else one a frame, checked when first used. A browser
    // compiles in its GPU process meanwhile, and a program's first use waits for nothing.
    void startProgramsAhead();
    // Whether the driver is done with every program started and not finished, as far as the
    // context can tell (GlShader::done()).
    bool programsDone() const;
    // Checks every program started and not finished (waiting for the driver where it is not
    // done); false with the first one's error.
    bool finishPrograms(std::string& error);
    // Checks up to `count` of the programs any frame draws with (the shadow, sky, particle and
    // UI programs and the first mesh program), in the order they were started: where the
    // context says when the driver is done, only finished ones, so that nothing waits; false
    // with the first one's error.
    bool finishFirstPrograms(int count, std::string& error);
    bool firstProgramsFinished() const;

private:
    SceneRenderer() = default;
    struct Sun;
    // This frame's drawn renderers, sorted into batches and what moves.
    void collect(World& engine);
    void drawShadows(const Sun& sun, const Vec3& focus, float radius);
    void drawSky(const Camera* cam, const Sun& sun, const Mat4& viewProj, const Vec3& eye);
    void drawMeshes(const Sun& sun, const Mat4& viewProj, const Vec3& eye);
    // The moving renderers inside a view-projection, one instanced draw per mesh (and material
    // when `colour` draws them lit); returns the draw calls.
    // `cullBackFaces`: closed solids drawn without the faces turned away from the eye.
    int drawMoving(const Mat4& cullViewProj, bool castersOnly, bool colour, bool cullBackFaces);
    static void setFaceCulling(bool on);
    // The see-through renderers (colour alpha below 1), far to near over the finished picture,
    // one draw each; returns the draw calls.
    int drawSeeThrough(const Mat4& viewProj, const Vec3& eye);
    // The mesh program of a material with no shadows (0), the still map's (1), both maps' (2) or
    // both with a fine moving map (3), built on first use; null when it does not build (logged once, or told in `error`).
    GlShader* meshProgram(int material, int shadows, std::string* error);
    static std::string meshDefines(int material, int shadows);
    // That program in use, with this frame's uniforms set.
    GlShader* useMesh(int material, int shadows);
    // Which shadows a receiver with this bounding sphere (in mesh space under `model`, or in
    // the world) takes this frame.
    int shadowsFor(const Vec3& center, float radius, const Mat4* model) const;
    // Whether a sphere lies in the column of light of something drawn into the moving map.
    bool underMovingCaster(const Vec3& centre, float radius) const;
    // The parts of the screen where what moves can shadow a still batch: for each moving
    // caster, the pixels of its column of light cut to the batch's height, as {x, y, width,
    // height} in `shadowRects_`; false when together they are not a small part of the screen
    // (or one lies partly behind the eye).
    bool movingShadowRects(const StaticBatches::Batch& b, const Mat4& viewProj);
    // A still batch with the moving map read only inside `shadowRects_`, then with the still
    // map (or none) everywhere else; returns the draw calls.
    int drawPatched(const StaticBatches::Batch& b, int inside, int outside);
    static void useIdentityModel();
    void drawUi();
    void drawParticles(World& engine, const Mat4& view, const Mat4& viewProj);

    // Everything that lives on the GL context.
    struct Gpu {
        FrameTarget target;
        ShadowMap shadow;        // the still geometry's, kept between frames
        ShadowMap movingShadow;  // what moves, every frame
        GroundNoise groundNoise;
        MeshCache meshes;
        StaticBatches batches;  // after the meshes: it points into them
        UiRenderer ui;
        ViewScale viewScale;
        static constexpr int kMaterials = materials::kCount;
        // Shadows a receiver takes: none, the still map's, both maps', both with the moving map
        // drawn finely enough for one filtered tap.
        static constexpr int kShadowKinds = 4;
        struct Variant {
            std::unique_ptr<GlShader> program;
            bool failed = false;
            uint64_t frame = 0;  // the frame whose uniforms it holds
            int finish = -1;     // the material whose finish it holds, in the shared program
        };
        Variant meshVariants[kMaterials][kShadowKinds];
        GlShader depth, sky, particle;
        GLuint emptyVao = 0, particleVao = 0, particleVbo = 0, instanceVbo = 0;
        ~Gpu();
    };
    // Where a material's mesh program is kept: one slot for all the materials without a pattern.
    Gpu::Variant& meshSlot(int material, int shadows);
    // The programs started and not yet finished, in the order they were started.
    std::vector<GlShader*> pendingPrograms() const;
    std::vector<GlShader*> firstPrograms() const;
    // One mesh program started ahead and not finished is checked, if the driver is done with
    // it (where the context can tell): a frame's share of the programs started ahead.
    void settleOneProgram();
    // Checks the mesh programs started ahead, before a frame's first draw.
    void finishStartedAhead();
    UiSystem* ui_ = nullptr;
    std::unique_ptr<Gpu> gpu_;
    int programsStarted_ = 0;  // of the mesh programs, by startMorePrograms()
    bool startAhead_ = false;
    std::vector<float> particleScratch_;
    std::vector<DrawItem> items_;
    std::vector<DrawItem> see_;  // this frame's see-through renderers
    std::vector<const DrawItem*> moving_, movingScratch_;
    std::vector<MeshInstance> instances_;
    struct BatchOrder {
        bool ground;
        float distance;
        const StaticBatches::Batch* batch;
    };
    std::vector<BatchOrder> batchScratch_;
    struct StillShadow {
        bool valid = false;
        Vec3 dir{0}, centre{0};
        float radius = 0;
    };
    StillShadow stillShadow_;
    bool movingShadows_ = false;
    bool groundDrawn_ = false;  // this frame draws something of the ground's material
    struct MovingCaster {
        Vec3 centre;  // its bounding sphere, metres
        float radius;
        Vec2 light;  // its centre across the light (the moving map's x and y), metres
    };
    std::vector<MovingCaster> movingCasters_;  // this frame's, drawn into the moving map
    std::vector<std::array<int, 4>> shadowRects_;
    float movingMargin_ = 0;       // how far past a caster's outline its soft shadow reaches, metres
    glm::mat3 movingLightRot_{1};  // world to the moving map's axes
    bool movingShadowFine_ = false;
    // The widest texel (metres) of the moving map that one filtered tap still shows as soft as
    // the still map's four.
    static constexpr float kFineShadowTexel = 0.02f;
    static constexpr int kShadowKinds = Gpu::kShadowKinds;
    bool shadowsOn_ = true;
    static constexpr int kMaterials = Gpu::kMaterials;
    // What every mesh program is told once a frame.
    struct MeshFrame {
        Mat4 viewProj{1}, lightViewProj{1}, movingLightViewProj{1};
        Vec3 sunDir{0}, sunColor{0}, ambientSky{0}, ambientGround{0}, eye{0}, linearFog{0};
        Vec2 fog{0};
        float movingShadowTexel = 0;
    };
    MeshFrame meshFrame_;
    uint64_t frameNumber_ = 0;
    int width_ = 1280, height_ = 720;
    int viewWidth_ = 1280, viewHeight_ = 720;  // the 3D view's, this frame
    int samples_ = 4;
    int drawCalls_ = 0;
    bool targetErrorLogged_ = false;  // a frame target that does not build is logged once, by each renderer
    bool toWindow_ = false;           // setPresentsToWindow
    bool frameInWindow_ = false;      // the last frame was put together in the window's framebuffer
};

}  // namespace dune
