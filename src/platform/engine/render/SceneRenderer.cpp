#include "platform/engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/object/World.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Materials.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ParticleEffect.h"
#include "platform/engine/render/Shaders.h"
#include "platform/engine/ui/UiSystem.h"

#include <imgui.h>

namespace dune {

namespace {

constexpr int kGroundMaterial = materials::index(Material::Ground);

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }
// Approximates sRGB decoding with a 2.2 power. Negative channels become 0 first, since pow of a
// negative base is undefined. `k` scales after the curve: a channel of 0.5 gives about 0.218, and
// about 0.435 with k = 2.
Vec3 linear(const Color& c, float k = 1) { return glm::pow(glm::max(rgb(c), Vec3(0)), Vec3(2.2f)) * k; }

// The six planes of a view-projection's volume; a sphere wholly outside one is not drawn.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        // glm indexes columns, so after the transpose t[i] is row i of the matrix.
        Mat4 t = glm::transpose(m);
        // A point is inside when -w <= x <= w in clip space. The left half of that, x + w >= 0, is
        // row 3 plus row 0 dotted with the point; the other five follow alike, so the inside of
        // each plane is positive.
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        // Dividing by the normal's length makes a plane's dot product a true distance, which
        // visible() can compare with a radius.
        for (auto& p : planes) p /= glm::length(Vec3(p));
    }
    bool visible(const Vec3& c, float r) const {
        // A sphere of radius 2 centred 3 units behind a plane gives -3 < -2 and is rejected;
        // centred 1 unit behind, it is kept. Near a corner a sphere can pass although it is
        // outside, which costs a draw but loses nothing.
        for (auto& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

bool inView(const Frustum& f, const GpuMesh& m, const Mat4& model) {
    // The longest basis column is the largest axis scale, so the sphere still encloses a mesh
    // stretched unevenly: scales of 1, 3 and 2 multiply the radius by 3.
    float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    return f.visible(Vec3(model * Vec4(m.center, 1)), m.radius * scale);
}

// Rectangles {x, y, width, height} that overlap replaced by the one that bounds them, until
// none overlap.
void mergeOverlapping(std::vector<std::array<int, 4>>& rects) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
                auto& a = rects[i];
                const auto& b = rects[j];
                if (a[0] >= b[0] + b[2] || b[0] >= a[0] + a[2] || a[1] >= b[1] + b[3] || b[1] >= a[1] + a[3]) continue;
                const int x0 = std::min(a[0], b[0]), y0 = std::min(a[1], b[1]);
                const int x1 = std::max(a[0] + a[2], b[0] + b[2]), y1 = std::max(a[1] + a[3], b[1] + b[3]);
                a = {x0, y0, x1 - x0, y1 - y0};
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
    }
}

template <class T>
T* firstActive(const World& e) {
    for (T* c : e.findComponents<T>(true))
        if (c->enabled()) return c;
    return nullptr;
}

}  // namespace

struct SceneRenderer::Sun {
    // Slightly longer than 1 (about 1.001), so render() normalises it when no Light supplies a
    // direction.
    Vec3 dir{-0.4f, -0.8f, 0.45f};
    Vec3 color{1.0f, 0.93f, 0.8f};
    Vec3 ambientSky{0.3f, 0.36f, 0.48f}, ambientGround{0.16f, 0.15f, 0.13f};
    Color skyTop, skyHorizon, fog;
    float fogStart = 150, fogEnd = 900;
    bool shadows = true;
    float shadowDistance = 120;
};

std::unique_ptr<SceneRenderer> SceneRenderer::create(UiSystem* ui, std::string& error, bool waitForPrograms) {
    std::unique_ptr<SceneRenderer> r(new SceneRenderer());
    r->ui_ = ui;
    r->gpu_ = std::make_unique<Gpu>();
    // One mesh program now, so that a shader that does not build fails here; the others as
    // their materials first show (or as startMorePrograms() starts them). All are handed to
    // the driver before any is asked how it went, so that it may work on them side by side.
    Gpu& g = *r->gpu_;
    auto& first = r->meshSlot(materials::index(Material::Plain), 1);
    first.program = std::make_unique<GlShader>();
    first.program->start("mesh", shaders::kMeshVertex, shaders::kMeshFragment, meshDefines(materials::index(Material::Plain), 1));
    g.depth.start("shadow depth", shaders::kDepthVertex, shaders::kDepthFragment);
    g.sky.start("sky", shaders::kSkyVertex, shaders::kSkyFragment);
    g.particle.start("particles", shaders::kParticleVertex, shaders::kParticleFragment);
    if (!r->gpu_->shadow.init(2048, error) || !r->gpu_->movingShadow.init(1024, error)) return nullptr;
    r->gpu_->groundNoise.startBaking();
    glGenBuffers(1, &r->gpu_->instanceVbo);
    if (ui) {
        ImGuiContext* prev = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(ui->context());
        bool ok = r->gpu_->ui.init(error, false);
        ImGui::SetCurrentContext(prev);
        if (!ok) return nullptr;
    }
    if (waitForPrograms && !r->finishPrograms(error)) return nullptr;
    glGenVertexArrays(1, &r->gpu_->emptyVao);
    glGenVertexArrays(1, &r->gpu_->particleVao);
    glGenBuffers(1, &r->gpu_->particleVbo);
    glBindVertexArray(r->gpu_->particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, r->gpu_->particleVbo);
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    return r;
}

// The callback runs before the members are destroyed, so gpu_, if still held, is alive during it.
SceneRenderer::~SceneRenderer() {
    if (onDestroyed) onDestroyed();
}

// Deletes the raw handles only, and needs the GL context to be current; 0 means never created.
SceneRenderer::Gpu::~Gpu() {
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (particleVao) glDeleteVertexArrays(1, &particleVao);
    if (particleVbo) glDeleteBuffers(1, &particleVbo);
    if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
}

std::vector<unsigned char> SceneRenderer::readFrame(int& width, int& height) {
    width = height = 0;
    if (!gpu_) return {};
    Gpu& g = *gpu_;
    if (frameInWindow_) {
        // The last frame went straight to the window: the same picture made again in the frame
        // target (the view stretched onto it, the last UI over it), which then holds it.
        g.viewScale.upscale(g.target);
        g.target.bind();
        const int calls = drawCalls_;
        drawUi();
        drawCalls_ = calls;
        g.target.resolve();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        frameInWindow_ = false;
    }
    width = g.target.width();
    height = g.target.height();
    return g.target.readPixels();
}

void SceneRenderer::blitToWindow() const {
    if (gpu_ && !frameInWindow_) gpu_->target.blitToWindow();
}

void SceneRenderer::render(World& engine) {
    drawCalls_ = 0;
    if (!gpu_) return;
    Gpu& g = *gpu_;
    std::string error;
    // Programs started and never finished are checked before they draw: one that does not
    // build stops the drawing, as it would have stopped the renderer's creation.
    if (g.depth.pending() || g.sky.pending() || g.particle.pending() || g.ui.program().pending()) {
        if (!finishPrograms(error)) {
            Log::error("renderer: " + error);
            gpu_.reset();
            return;
        }
    }
    // The 3D view may be drawn smaller and stretched over the frame (ViewScale); the frame
    // then takes only the UI, unsampled.
    g.viewScale.frameTime(engine.time().unscaledDeltaTime);
    FrameTarget* view = g.target.ensure(width_, height_, g.viewScale.share() < 1 ? 1 : samples_, error)
                            ? g.viewScale.viewTarget(g.target, samples_, error)
                            : nullptr;
    if (!view) {
        if (!targetErrorLogged_ && !error.empty()) Log::error("renderer: " + error);
        targetErrorLogged_ = true;
        return;
    }
    viewWidth_ = view->width();
    viewHeight_ = view->height();
    Sun sun;
    if (const Light* l = firstActive<Light>(engine)) {
        sun.dir = l->direction();
        sun.color = linear(l->color, l->intensity);
        sun.ambientSky = linear(l->ambientColor, l->ambientIntensity);
        sun.ambientGround = sun.ambientSky * Vec3(0.55f, 0.5f, 0.42f);
        sun.skyTop = l->skyTopColor;
        sun.skyHorizon = l->skyHorizonColor;
        sun.fog = l->fogColor;
        sun.fogStart = l->fogStart;
        sun.fogEnd = std::max(l->fogStart + 1, l->fogEnd);
        sun.shadows = l->shadows;
        sun.shadowDistance = l->shadowDistance;
    } else {
        Light defaults;
        sun.skyTop = defaults.skyTopColor;
        sun.skyHorizon = defaults.skyHorizonColor;
        sun.fog = defaults.fogColor;
        sun.dir = glm::normalize(sun.dir);
    }

    const Camera* cam = firstActive<Camera>(engine);
    view->bind();
    glDepthMask(GL_TRUE);
    Color clear = cam ? cam->clearColor : Color{0.1f, 0.12f, 0.16f, 1};
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (cam) {
        const float aspect = static_cast<float>(viewWidth_) / std::max(1, viewHeight_);
        Mat4 camView = cam->viewMatrix();
        Mat4 viewProj = cam->projectionMatrix(aspect) * camView;
        Vec3 eye = cam->gameObject().position();
        collect(engine);
        // The programs started ahead are checked before this frame queues a draw: asked after
        // draws, the driver would answer only once it had those done too.
        if (startAhead_ && (!items_.empty() || !see_.empty())) finishStartedAhead();
        movingShadows_ = false;
        if (sun.shadows) {
            float radius = sun.shadowDistance * 0.5f;
            drawShadows(sun, eye + cam->gameObject().forward() * radius * 0.8f, radius);
            view->bind();
        } else {
            stillShadow_.valid = false;
        }
        drawMeshes(sun, viewProj, eye);
        // The sky after the meshes, behind them: only the pixels they left are shaded.
        if (cam->drawSky) drawSky(cam, sun, viewProj, eye);
        drawSeeThrough(viewProj, eye);
        drawParticles(engine, camView, viewProj);
    }
    // A frame for a window takes the stretched view and the UI straight into the window's
    // framebuffer (the frame target then holds no picture until one is asked of it).
    frameInWindow_ = false;
    if (view != &g.target) {
        std::string stretchError;
        frameInWindow_ = toWindow_ && g.viewScale.upscaleToWindow(width_, height_, g.emptyVao, stretchError);
        if (!stretchError.empty()) Log::error("renderer: " + stretchError + "; the view is copied onto the frame instead");
        if (!frameInWindow_) {
            g.viewScale.upscale(g.target);
            g.target.bind();
        }
    }
    drawUi();
    if (!frameInWindow_) g.target.resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (startAhead_) {
        settleOneProgram();
        startMorePrograms(1);
    }
}

void SceneRenderer::finishStartedAhead() {
    for (int m = 0; m < kMaterials; ++m)
        for (int sh = 0; sh < kShadowKinds; ++sh) {
            auto& slot = gpu_->meshVariants[m][sh];
            // Where the context tells, only the ones done: the others wait for their first use.
            if (slot.program && slot.program->pending() && (!slot.program->tellsDone() || slot.program->done()))
                meshProgram(m, sh, nullptr);  // one that does not build is logged
        }
}

void SceneRenderer::startProgramsAhead() {
    startAhead_ = true;
    if (GlShader::parallelCompile())
        while (startMorePrograms(kMaterials)) {
        }
}

void SceneRenderer::drawUi() {
    if (!ui_) return;
    ImGuiContext* prev = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ui_->context());
    drawCalls_ += gpu_->ui.draw(ui_->drawData(), width_, height_);
    ImGui::SetCurrentContext(prev);
}

void SceneRenderer::collect(World& engine) {
    Gpu& g = *gpu_;
    items_.clear();
    see_.clear();
    groundDrawn_ = false;
    for (MeshRenderer* r : engine.findComponents<MeshRenderer>(true)) {
        if (!r->enabled() || !r->visible) continue;
        const GpuMesh* m = g.meshes.get(*r);
        if (!m || m->vertexCount == 0) continue;
        DrawItem d;
        d.renderer = r;
        d.mesh = m;
        d.instance.model = r->gameObject().worldMatrix();
        d.instance.normalMat = glm::transpose(glm::inverse(glm::mat3(d.instance.model)));
        d.instance.color = Vec4(linear(r->color), r->color.a);  // the shaders light in linear light
        const bool swept = r->mesh == "curve" || r->mesh == "bank" || r->mesh == "loop";
        d.instance.trackWidth = swept ? r->width : r->size.x;
        d.material = materialIndex(r->material);
        d.castShadows = r->castShadows;
        groundDrawn_ = groundDrawn_ || d.material == kGroundMaterial;
        // A mirroring transform turns the faces' winding round: such a copy is drawn two-sided.
        d.closed = m->closed && glm::determinant(glm::mat3(d.instance.model)) > 0;
        // See-through renderers are drawn on their own after everything solid, never batched.
        if (r->color.a < 1) see_.push_back(d);
        else items_.push_back(d);
    }
    g.batches.update(items_, moving_);
}

// Returns the shadow kind that meshProgram() expects. The moving map is tested first because kinds
// 2 and 3 read both maps. The answer rests on the casters and matrices of this frame's shadow pass
// and on shadowsOn_, so it is valid only after those are set.
int SceneRenderer::shadowsFor(const Vec3& center, float radius, const Mat4* model) const {
    if (!shadowsOn_) return 0;
    Vec3 c = center;
    if (model) {
        const Mat4& m = *model;
        radius *= std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
        c = Vec3(m * Vec4(center, 1));
    }
    // Only what lies inside a map's box can take a shadow from it; what lies outside both is
    // lit all over and reads neither.
    const bool still = Frustum(gpu_->shadow.lightViewProj()).visible(c, radius);
    // The flag comes first: without casters this frame, the moving map's matrix still describes an
    // earlier one.
    if (movingShadows_ && Frustum(gpu_->movingShadow.lightViewProj()).visible(c, radius) && underMovingCaster(c, radius))
        return movingShadowFine_ ? 3 : 2;
    return still ? 1 : 0;
}

bool SceneRenderer::underMovingCaster(const Vec3& centre, float radius) const {
    // A caster's shadow falls inside the column of light through the square about its bounding
    // sphere (and the soft edge's margin): a receiver beside every column takes none from it.
    const Vec3 l = movingLightRot_ * centre;
    for (const MovingCaster& k : movingCasters_) {
        // A caster of radius 2 with a margin of 0.05 and a receiver of radius 1 give a reach of
        // 3.05 on each axis. Depth along the light is not compared, so a receiver on the caster's
        // sunward side passes too and merely gets the costlier program.
        const float reach = k.radius + movingMargin_ + radius;
        if (std::fabs(l.x - k.light.x) <= reach && std::fabs(l.y - k.light.y) <= reach) return true;
    }
    return false;
}

// Sets locations 6 to 9 to the columns of a 4x4 identity and 10 to 12 to those of a 3x3 one; the
// comparisons convert to 0 or 1, so c = 1 gives location 7 the value (0, 1, 0, 0). Such constants
// apply only while the matching attribute arrays are disabled.
void SceneRenderer::useIdentityModel() {
    // Batches hold world-space vertices and leave the model attributes off: these values stand.
    for (GLuint c = 0; c < 4; ++c) glVertexAttrib4f(6 + c, c == 0, c == 1, c == 2, c == 3);
    for (GLuint c = 0; c < 3; ++c) glVertexAttrib3f(10 + c, c == 0, c == 1, c == 2);
}

SceneRenderer::Gpu::Variant& SceneRenderer::meshSlot(int material, int shadows) {
    material = std::clamp(material, 0, kMaterials - 1);
    // The materials without a pattern share the plain material's programs.
    if (!materialHasPattern(material)) material = materials::index(Material::Plain);
    return gpu_->meshVariants[material][std::clamp(shadows, 0, kShadowKinds - 1)];
}

GlShader* SceneRenderer::meshProgram(int material, int shadows, std::string* error) {
    material = std::clamp(material, 0, kMaterials - 1);
    shadows = std::clamp(shadows, 0, kShadowKinds - 1);
    auto& slot = meshSlot(material, shadows);
    if (slot.failed) return nullptr;
    if (!slot.program) {
        slot.program = std::make_unique<GlShader>();
        slot.program->start("mesh", shaders::kMeshVertex, shaders::kMeshFragment, meshDefines(material, shadows));
    }
    std::string why;
    if (!slot.program->finish(why)) {
        slot.failed = true;
        slot.program.reset();
        if (error) *error = why;
        else Log::error("renderer: " + why);
        return nullptr;
    }
    return slot.program.get();
}

std::string SceneRenderer::meshDefines(int material, int shadows) {
    std::string finish = "#define FINISH_PER_DRAW 1\n";
    if (materialHasPattern(material)) {
        const MaterialFinish& f = materialFinish(material);
        finish = "#define SPECULAR " + std::to_string(f.specular) + "\n#define SHININESS " + std::to_string(f.shininess) +
                 "\n#define EMISSIVE " + (f.emissive ? "1.0" : "0.0") + "\n";
    } else {
        material = materials::index(Material::Plain);
    }
    return "#define MATERIAL " + std::to_string(material) + "\n#define SHADOWS " + std::to_string(shadows) + "\n" + finish +
           materialShaderDefines() + shaders::kMeshMaterial;
}

bool SceneRenderer::startMorePrograms(int count) {
    if (!gpu_) return false;
    constexpr int kAll = kMaterials * kShadowKinds;
    for (; programsStarted_ < kAll && count > 0; ++programsStarted_) {
        const int material = programsStarted_ / kShadowKinds, shadows = programsStarted_ % kShadowKinds;
        auto& slot = meshSlot(material, shadows);  // the materials without a pattern share one
        if (slot.program || slot.failed) continue;
        slot.program = std::make_unique<GlShader>();
        slot.program->start("mesh", shaders::kMeshVertex, shaders::kMeshFragment, meshDefines(material, shadows));
        --count;
    }
    return programsStarted_ < kAll;
}

std::vector<GlShader*> SceneRenderer::firstPrograms() const {
    if (!gpu_) return {};
    Gpu& g = *gpu_;
    std::vector<GlShader*> first;
    if (auto& plain = g.meshVariants[materials::index(Material::Plain)][1]; plain.program) first.push_back(plain.program.get());
    for (GlShader* p : {&g.depth, &g.sky, &g.particle, &g.ui.program()}) first.push_back(p);
    return first;
}

bool SceneRenderer::finishFirstPrograms(int count, std::string& error) {
    for (GlShader* p : firstPrograms()) {
        if (count <= 0) break;
        if (!p->pending()) continue;
        if (!p->done()) break;  // in the order started: the later ones are not done either
        if (!p->finish(error)) return false;
        --count;
    }
    return true;
}

bool SceneRenderer::firstProgramsFinished() const {
    for (const GlShader* p : firstPrograms())
        if (p->pending()) return false;
    return true;
}

void SceneRenderer::settleOneProgram() {
    for (int m = 0; m < kMaterials; ++m)
        for (int sh = 0; sh < kShadowKinds; ++sh) {
            auto& slot = gpu_->meshVariants[m][sh];
            if (!slot.program || !slot.program->pending()) continue;
            // Asked without waiting; where the context cannot tell, the first use checks it.
            if (slot.program->tellsDone() && slot.program->done()) meshProgram(m, sh, nullptr);  // one that does not build is logged
            return;
        }
}

std::vector<GlShader*> SceneRenderer::pendingPrograms() const {
    std::vector<GlShader*> pending;
    if (!gpu_) return pending;
    Gpu& g = *gpu_;
    for (GlShader* p : {&g.depth, &g.sky, &g.particle, &g.ui.program()})
        if (p->pending()) pending.push_back(p);
    for (auto& row : g.meshVariants)
        for (auto& slot : row)
            if (slot.program && slot.program->pending()) pending.push_back(slot.program.get());
    return pending;
}

bool SceneRenderer::programsDone() const {
    for (const GlShader* p : pendingPrograms())
        if (!p->done()) return false;
    return true;
}

bool SceneRenderer::finishPrograms(std::string& error) {
    if (!gpu_) return false;
    // The shared programs first: one of them that does not build stops the renderer.
    Gpu& g = *gpu_;
    for (GlShader* p : {&g.depth, &g.sky, &g.particle, &g.ui.program()})
        if (!p->finish(error)) return false;
    for (int m = 0; m < kMaterials; ++m)
        for (int sh = 0; sh < kShadowKinds; ++sh) {
            auto& slot = g.meshVariants[m][sh];
            if (slot.program && slot.program->pending() && !meshProgram(m, sh, &error)) return false;
        }
    return true;
}

// Covers 9 materials times 4 shadow kinds, 36 programs; those already built come straight from the
// cache.
bool SceneRenderer::buildAllPrograms(std::string& error) {
    if (!gpu_) return false;
    for (int m = 0; m < kMaterials; ++m)
        for (int sh = 0; sh < kShadowKinds; ++sh)
            if (!meshProgram(m, sh, &error)) return false;
    return true;
}

GlShader* SceneRenderer::useMesh(int material, int shadows) {
    GlShader* p = meshProgram(material, shadows, nullptr);
    if (!p) return nullptr;
    p->use();
    auto& slot = meshSlot(material, shadows);
    if (!materialHasPattern(material) && slot.finish != material) {  // the shared program's finish, when it changes
        slot.finish = material;
        const MaterialFinish& f = materialFinish(material);
        p->set("uSpecular", f.specular);
        p->set("uEmissive", f.emissive ? 1.0f : 0.0f);
        // shine()'s two factors: x^8, x^16 or x^32, times 1, x^16, x^32 or x^64.
        const int n = f.shininess;
        p->set("uShineA", Vec3(n == 8, n == 16, n != 8 && n != 16));
        p->set("uShineB", Vec4(n == 8 || n == 16, n == 48, n == 64, n == 96));
    }
    if (slot.frame != frameNumber_) {  // the frame's uniforms, once per program
        slot.frame = frameNumber_;
        const MeshFrame& f = meshFrame_;
        p->set("uViewProj", f.viewProj);
        p->set("uLightViewProj", f.lightViewProj);
        p->set("uMovingLightViewProj", f.movingLightViewProj);
        p->set("uSunDir", f.sunDir);
        p->set("uSunColor", f.sunColor);
        p->set("uAmbientSky", f.ambientSky);
        p->set("uAmbientGround", f.ambientGround);
        p->set("uCameraPos", f.eye);
        p->set("uLinearFogColor", f.linearFog);
        p->set("uFog", f.fog);
        p->set("uMovingShadowTexel", f.movingShadowTexel);
        p->set("uShadowMap", 1);
        p->set("uMovingShadowMap", 2);
        p->set("uGroundNoise", 3);
    }
    return p;
}

// Serves both the moving shadow map and the lit pass. It culls against the given volume, sorts
// equal items together, uploads all instances once and issues one draw per run.
int SceneRenderer::drawMoving(const Mat4& cullViewProj, bool castersOnly, bool colour, bool cullBackFaces) {
    Gpu& g = *gpu_;
    const Frustum box(cullViewProj);
    auto& list = movingScratch_;
    list.clear();
    for (const DrawItem* d : moving_) {
        if (castersOnly && !d->castShadows) continue;
        if (inView(box, *d->mesh, d->instance.model)) list.push_back(d);
    }
    if (list.empty()) return 0;
    // Copies of one mesh in one material go in one instanced draw.
    std::sort(list.begin(), list.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->mesh != b->mesh) return a->mesh < b->mesh;
        // Culling differs between closed and mirrored or open copies, so they cannot share a draw.
        // Material comes last in the order, which lets the depth pass ignore it and still find its
        // runs unbroken.
        return a->closed != b->closed ? a->closed < b->closed : a->material < b->material;
    });
    instances_.clear();
    // Filled in sorted order, so the instances of a run lie side by side and the run starts at i *
    // sizeof(MeshInstance).
    for (const DrawItem* d : list) instances_.push_back(d->instance);
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)), instances_.data(), GL_STREAM_DRAW);
    int calls = 0;
    for (size_t i = 0; i < list.size();) {
        size_t j = i + 1;
        // Extends the run [i, j). Three copies with equal `closed` in materials 1, 1 and 2 make
        // two lit draws but a single depth draw.
        while (j < list.size() && list[j]->mesh == list[i]->mesh && list[j]->closed == list[i]->closed &&
               (!colour || list[j]->material == list[i]->material))
            ++j;
        if (colour && !useMesh(list[i]->material, shadowsFor(list[i]->mesh->center, list[i]->mesh->radius, &list[i]->instance.model))) {
            // A program that does not build drops only this run; the others are still drawn.
            i = j;
            continue;
        }
        setFaceCulling(cullBackFaces && list[i]->closed);
        list[i]->mesh->bindInstances(g.instanceVbo, i * sizeof(MeshInstance));
        glDrawArraysInstanced(GL_TRIANGLES, 0, list[i]->mesh->vertexCount, static_cast<GLsizei>(j - i));
        ++calls;
        i = j;
    }
    glBindVertexArray(0);
    setFaceCulling(false);
    return calls;
}

int SceneRenderer::drawSeeThrough(const Mat4& viewProj, const Vec3& eye) {
    if (see_.empty()) return 0;
    Gpu& g = *gpu_;
    const Frustum box(viewProj);
    auto& list = movingScratch_;
    list.clear();
    for (const DrawItem& d : see_)
        if (inView(box, *d.mesh, d.instance.model)) list.push_back(&d);
    // Far to near, each over what lies behind it; solid depth hides them, they hide nothing.
    auto distance = [&](const DrawItem* d) { return glm::length(Vec3(d->instance.model[3]) - eye); };
    std::sort(list.begin(), list.end(), [&](const DrawItem* a, const DrawItem* b) { return distance(a) > distance(b); });
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    int calls = 0;
    for (const DrawItem* d : list) {
        // The shadow maps are still bound from the solid pass.
        if (!useMesh(d->material, shadowsFor(d->mesh->center, d->mesh->radius, &d->instance.model))) continue;
        setFaceCulling(d->closed);
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(MeshInstance), &d->instance, GL_STREAM_DRAW);
        d->mesh->bindInstances(g.instanceVbo, 0);
        glDrawArraysInstanced(GL_TRIANGLES, 0, d->mesh->vertexCount, 1);
        ++calls;
    }
    glBindVertexArray(0);
    setFaceCulling(false);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawCalls_ += calls;
    return calls;
}

void SceneRenderer::setFaceCulling(bool on) {
    if (on) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
}

// Keeps two depth maps: one for still batches, reused across frames, and one for moving items,
// refitted each time. `focus` and `radius` describe the area whose shadows matter.
void SceneRenderer::drawShadows(const Sun& sun, const Vec3& focus, float radius) {
    Gpu& g = *gpu_;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // With culling off, open shapes cast a shadow whichever side faces the light.
    glDisable(GL_CULL_FACE);
    g.depth.use();
    // The still geometry's map covers half as much again as is seen, and is drawn again only
    // when the view has moved past that margin, the light turned, or a casting batch changed.
    const float stillRadius = radius * 1.5f;
    // Read on its own line, because inside the || chain below it would be skipped whenever an
    // earlier term was true.
    const bool castersChanged = g.batches.takeCasterChange();
    StillShadow& st = stillShadow_;
    // With a radius of 60 the map reaches 90 from its centre, so the focus may drift 30 before the
    // 60 around it could stick out. The light's direction is compared exactly, so even a tiny turn
    // redraws the map.
    if (!st.valid || castersChanged || sun.dir != st.dir || radius != st.radius || glm::length(focus - st.centre) > radius * 0.5f) {
        st = {true, sun.dir, focus, radius};
        g.shadow.begin(sun.dir, focus, stillRadius, radius * 4);
        g.depth.set("uLightViewProj", g.shadow.lightViewProj());
        useIdentityModel();
        const Frustum lightBox(g.shadow.lightViewProj());
        for (const StaticBatches::Batch* b : g.batches.batches()) {
            if (!b->castShadows || !lightBox.visible(b->center, b->radius)) continue;
            glBindVertexArray(b->vao);
            glDrawArrays(GL_TRIANGLES, 0, b->vertexCount);
            ++drawCalls_;
        }
        glBindVertexArray(0);
        g.shadow.end();
    }
    // What moves gets a map of its own, fitted around it, every frame.
    const Frustum seen(g.shadow.lightViewProj());
    // Inverted bounds, so the first caster replaces them; with no casters the function returns
    // before they are used.
    Vec3 lo(1e30f), hi(-1e30f);
    movingCasters_.clear();
    int casters = 0;
    const Vec3 dir = glm::normalize(sun.dir);
    // lookAt breaks down when the up vector is parallel to the view direction, so a light within
    // about 18 degrees of vertical uses the z axis instead.
    const Vec3 up = std::fabs(dir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const glm::mat3 lightRot(glm::lookAt(Vec3(0), dir, up));
    for (const DrawItem* d : moving_) {
        if (!d->castShadows) continue;
        const Mat4& m = d->instance.model;
        float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
        Vec3 c = Vec3(m * Vec4(d->mesh->center, 1));
        float r = d->mesh->radius * scale;
        // A caster is also left out when its sphere lies wholly beyond the still map's reach: at a
        // reach of 90, one of radius 2 is dropped when more than 92 from the focus.
        if (!seen.visible(c, r) || glm::length(c - focus) > stillRadius + r) continue;
        Vec3 l = lightRot * c;
        lo = glm::min(lo, l - Vec3(r));
        hi = glm::max(hi, l + Vec3(r));
        movingCasters_.push_back({c, r, Vec2(l)});
        ++casters;
    }
    // movingShadows_ stays false here, so no receiver asks for the moving map.
    if (casters == 0) return;
    // The half-size in whole powers of two metres, so that the map's texels keep their size
    // (and its edges their place) while the cars move.
    const float half = std::exp2(std::ceil(std::log2(std::max(4.0f, std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f))));
    // The transpose of a pure rotation is its inverse: it takes the centre of the light-space box
    // back to the world.
    const Vec3 centre = glm::transpose(lightRot) * ((lo + hi) * 0.5f);
    // Casters spread over 11 metres need a half-size of 5.5, which rounds up to 8. The cap keeps
    // widely scattered ones from stretching this map beyond the still map's half-size.
    const float movingHalf = std::min(half, stillRadius);
    // The left side is a texel's width in metres. On a 1024 map a half-size of 8 gives about
    // 0.016, which counts as fine; 16 gives about 0.031, which does not.
    movingShadowFine_ = 2 * movingHalf / static_cast<float>(g.movingShadow.size()) <= kFineShadowTexel;
    movingLightRot_ = lightRot;
    // The soft edge reaches a texel and a half of the moving map past a caster's outline.
    movingMargin_ = 2 * (2 * movingHalf / static_cast<float>(g.movingShadow.size()));
    g.movingShadow.begin(sun.dir, centre, movingHalf, radius * 4 + glm::length(centre - focus));
    g.depth.set("uLightViewProj", g.movingShadow.lightViewProj());
    // Without `colour` no mesh program is selected, so the depth program and the matrix just set
    // stay in force.
    drawCalls_ += drawMoving(g.movingShadow.lightViewProj(), true, false, false);
    g.movingShadow.end();
    movingShadows_ = true;
}

void SceneRenderer::drawSky(const Camera*, const Sun& sun, const Mat4& viewProj, const Vec3& eye) {
    Gpu& g = *gpu_;
    glEnable(GL_DEPTH_TEST);
    // Cleared depth is 1, and a sky fragment at exactly 1 would fail GL_LESS.
    glDepthFunc(GL_LEQUAL);  // at the far plane: where no mesh was drawn
    glDepthMask(GL_FALSE);
    g.sky.use();
    g.sky.set("uInvViewProj", glm::inverse(viewProj));
    g.sky.set("uCameraPos", eye);
    // Sky colours go in undecoded, unlike the fog colour for meshes, which passes through
    // linear().
    g.sky.set("uTop", rgb(sun.skyTop));
    g.sky.set("uHorizon", rgb(sun.skyHorizon));
    g.sky.set("uBelow", rgb(sun.fog) * 0.82f);
    g.sky.set("uSunDir", sun.dir);
    // The cap holds for the sky alone; meshes receive the sun's full intensity.
    g.sky.set("uSunColor", glm::min(sun.color, Vec3(1.5f)));
    glBindVertexArray(g.emptyVao);
    // No attributes are bound, so the shader itself has to produce the triangle's three corners.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    // Particles and the next frame's clear rely on these being restored.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void SceneRenderer::drawMeshes(const Sun& sun, const Mat4& viewProj, const Vec3& eye) {
    Gpu& g = *gpu_;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Open shapes (planes) show both sides; closed solids only the faces turned to the eye.
    glCullFace(GL_BACK);
    // Meshes wind their outer faces counter-clockwise about the outward normal; drawn in the
    // game's left-handed frame they turn clockwise on the screen, and gl_FrontFacing must
    // say so for the lighting's two-sided normals.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    ++frameNumber_;
    MeshFrame& f = meshFrame_;
    f.viewProj = viewProj;
    f.lightViewProj = g.shadow.lightViewProj();
    f.movingLightViewProj = g.movingShadow.lightViewProj();
    f.sunDir = sun.dir;
    f.sunColor = sun.color;
    f.ambientSky = sun.ambientSky;
    f.ambientGround = sun.ambientGround;
    f.eye = eye;
    f.linearFog = linear(sun.fog);
    f.fog = Vec2(sun.fogStart, sun.fogEnd);
    f.movingShadowTexel = 1.0f / static_cast<float>(g.movingShadow.size());
    shadowsOn_ = sun.shadows;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.shadow.texture());
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, g.movingShadow.texture());
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, groundDrawn_ || g.groundNoise.made() ? g.groundNoise.texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    // Near things first, so that the depth test spares the pixels behind them; the ground,
    // under everything, last.
    drawCalls_ += drawMoving(viewProj, false, true, true);
    const Frustum view(viewProj);
    auto& order = batchScratch_;
    order.clear();
    for (const StaticBatches::Batch* b : g.batches.batches())
        if (view.visible(b->center, b->radius)) order.push_back({b->material == kGroundMaterial, glm::length(b->center - eye) - b->radius, b});
    std::sort(order.begin(), order.end(), [](const BatchOrder& a, const BatchOrder& b) {
        return a.ground != b.ground ? b.ground : a.distance < b.distance;
    });
    useIdentityModel();
    const Frustum stillBox(g.shadow.lightViewProj());
    for (const BatchOrder& o : order) {
        const StaticBatches::Batch& b = *o.batch;
        setFaceCulling(b.closed);
        const int kind = shadowsFor(b.center, b.radius, nullptr);
        // A batch the moving map reaches (the ground under everything, the road a car drives
        // on) takes the moving shadows only in the patch under each thing that moves: the rest
        // of it reads the still map alone.
        if (kind >= 2 && movingShadowRects(b, viewProj)) {
            drawCalls_ += drawPatched(b, kind, stillBox.visible(b.center, b.radius) ? 1 : 0);
            continue;
        }
        if (!useMesh(b.material, kind)) continue;
        glBindVertexArray(b.vao);
        glDrawArrays(GL_TRIANGLES, 0, b.vertexCount);
        ++drawCalls_;
    }
    glBindVertexArray(0);
    setFaceCulling(false);
    glFrontFace(GL_CCW);
}

bool SceneRenderer::movingShadowRects(const StaticBatches::Batch& b, const Mat4& viewProj) {
    shadowRects_.clear();
    const Vec3 dir = glm::normalize(meshFrame_.sunDir);
    if (dir.y > -0.05f) return false;  // a low sun: the columns run far across the ground
    // The moving map's axes across the light, as this frame's shadow pass set them.
    const Vec3 right = glm::transpose(movingLightRot_)[0], side = glm::transpose(movingLightRot_)[1];
    float area = 0;
    const Vec3 batchLight = movingLightRot_ * b.center;
    for (const MovingCaster& caster : movingCasters_) {
        // The caster's column: lines along the light through the corners of the square about
        // its bounding sphere, cut where they cross the batch's lowest and highest points.
        const float half = caster.radius + movingMargin_;
        // A column that passes beside the batch shadows none of it.
        if (std::fabs(batchLight.x - caster.light.x) > half + b.radius || std::fabs(batchLight.y - caster.light.y) > half + b.radius)
            continue;
        Vec2 lo(1e30f), hi(-1e30f);
        for (int corner = 0; corner < 4; ++corner) {
            const Vec3 edge = caster.centre + (right * (corner & 1 ? 1.0f : -1.0f) + side * (corner & 2 ? 1.0f : -1.0f)) * half;
            for (float y : {b.lo.y, b.hi.y}) {
                const Vec4 clip = viewProj * Vec4(edge + dir * ((y - edge.y) / dir.y), 1);
                if (clip.w < 0.01f) return false;
                const Vec2 ndc = Vec2(clip) / clip.w;
                lo = glm::min(lo, ndc);
                hi = glm::max(hi, ndc);
            }
        }
        lo = glm::clamp(lo, Vec2(-1), Vec2(1));
        hi = glm::clamp(hi, Vec2(-1), Vec2(1));
        if (hi.x <= lo.x || hi.y <= lo.y) continue;  // off the screen
        area += (hi.x - lo.x) * (hi.y - lo.y);
        if (area > 2.0f) return false;  // half the screen or more: one draw
        // Whole pixels, a pixel wider on each side.
        const int x0 = std::max(0, static_cast<int>(std::floor((lo.x * 0.5f + 0.5f) * viewWidth_)) - 1);
        const int y0 = std::max(0, static_cast<int>(std::floor((lo.y * 0.5f + 0.5f) * viewHeight_)) - 1);
        const int x1 = std::min(viewWidth_, static_cast<int>(std::ceil((hi.x * 0.5f + 0.5f) * viewWidth_)) + 1);
        const int y1 = std::min(viewHeight_, static_cast<int>(std::ceil((hi.y * 0.5f + 0.5f) * viewHeight_)) + 1);
        shadowRects_.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    // A car's body and its wheels cast columns that overlap: one patch over each overlapping
    // group draws the batch once for them all (reading the moving map where it shows nothing
    // changes nothing).
    mergeOverlapping(shadowRects_);
    long pixels = 0;
    for (const auto& r : shadowRects_) pixels += static_cast<long>(r[2]) * r[3];
    return pixels * 2 <= static_cast<long>(viewWidth_) * viewHeight_;
}

int SceneRenderer::drawPatched(const StaticBatches::Batch& b, int inside, int outside) {
    int calls = 0;
    glBindVertexArray(b.vao);
    if (!shadowRects_.empty() && useMesh(b.material, inside)) {
        glEnable(GL_SCISSOR_TEST);
        // Where rectangles overlap, the later draw meets equal depths and fails GL_LESS, so no
        // pixel is shaded twice at the same surface.
        for (const auto& r : shadowRects_) {
            glScissor(r[0], r[1], r[2], r[3]);
            glDrawArrays(GL_TRIANGLES, 0, b.vertexCount);
            ++calls;
        }
        // Left on, the scissor would clip the full draw that follows to the last patch.
        glDisable(GL_SCISSOR_TEST);
    }
    // Then the whole batch with the still map alone: where the patches drew it, it lies at the
    // very same depth and fails the depth test, so each pixel is shaded by one of the two.
    if (useMesh(b.material, outside)) {
        // Depends on the GL_LESS set by drawMeshes(); with GL_LEQUAL this draw would paint over
        // the patches and lose their moving shadows.
        glDrawArrays(GL_TRIANGLES, 0, b.vertexCount);
        ++calls;
    }
    return calls;
}

void SceneRenderer::drawParticles(World& engine, const Mat4& view, const Mat4& viewProj) {
    Gpu& g = *gpu_;
    auto effects = engine.findComponents<ParticleEffect>(true);
    if (effects.empty()) return;
    Vec3 right(view[0][0], view[1][0], view[2][0]);
    Vec3 up(view[0][1], view[1][1], view[2][1]);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    g.particle.use();
    g.particle.set("uViewProj", viewProj);
    glBindVertexArray(g.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
    for (ParticleEffect* fx : effects) {
        if (!fx->enabled() || fx->particles().empty()) continue;
        auto& v = particleScratch_;
        v.clear();
        for (const Particle& p : fx->particles()) {
            float t = std::clamp(p.age / std::max(0.001f, p.life), 0.0f, 1.0f);
            float size = (fx->startSize + (fx->endSize - fx->startSize) * t) * p.size * 0.5f;
            Color c{fx->startColor.r + (fx->endColor.r - fx->startColor.r) * t, fx->startColor.g + (fx->endColor.g - fx->startColor.g) * t,
                    fx->startColor.b + (fx->endColor.b - fx->startColor.b) * t, fx->startColor.a + (fx->endColor.a - fx->startColor.a) * t};
            float ca = std::cos(p.spin * p.age), sa = std::sin(p.spin * p.age);
            Vec3 r = (right * ca + up * sa) * size, u = (up * ca - right * sa) * size;
            Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
            const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int k : order) {
                v.insert(v.end(), {corners[k].x, corners[k].y, corners[k].z, uvs[k][0], uvs[k][1], c.r, c.g, c.b, c.a});
            }
        }
        if (fx->additive) glBlendFunc(GL_ONE, GL_ONE);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        g.particle.set("uAdditive", fx->additive ? 1 : 0);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 9));
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace dune
