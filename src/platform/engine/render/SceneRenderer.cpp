#include "platform/engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ParticleEffect.h"
#include "platform/engine/render/Shaders.h"
#include "platform/engine/ui/UiSystem.h"

#include <imgui.h>

namespace dune {

namespace {

int materialIndex(const std::string& m) {
    static const char* names[] = {"plain", "track", "checker", "ground", "metal", "glass", "rubber", "emissive", "paint"};
    for (int i = 0; i < 9; ++i)
        if (m == names[i]) return i;
    return 0;
}

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }
Vec3 linear(const Color& c, float k = 1) { return glm::pow(glm::max(rgb(c), Vec3(0)), Vec3(2.2f)) * k; }

// The six planes of a view-projection's volume; a sphere wholly outside one is not drawn.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        Mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (auto& p : planes) p /= glm::length(Vec3(p));
    }
    bool visible(const Vec3& c, float r) const {
        for (auto& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

bool inView(const Frustum& f, const GpuMesh& m, const Mat4& model) {
    float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    return f.visible(Vec3(model * Vec4(m.center, 1)), m.radius * scale);
}

template <class T>
T* firstActive(const Engine& e) {
    for (T* c : e.findComponents<T>(true))
        if (c->enabled()) return c;
    return nullptr;
}

}  // namespace

struct SceneRenderer::Sun {
    Vec3 dir{-0.4f, -0.8f, 0.45f};
    Vec3 color{1.0f, 0.93f, 0.8f};
    Vec3 ambientSky{0.3f, 0.36f, 0.48f}, ambientGround{0.16f, 0.15f, 0.13f};
    Color skyTop, skyHorizon, fog;
    float fogStart = 150, fogEnd = 900;
    bool shadows = true;
    float shadowDistance = 120;
};

std::unique_ptr<SceneRenderer> SceneRenderer::create(UiSystem* ui, std::string& error) {
    std::unique_ptr<SceneRenderer> r(new SceneRenderer());
    r->ui_ = ui;
    r->gpu_ = std::make_unique<Gpu>();
    if (!r->gpu_->mesh.build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error) ||
        !r->gpu_->depth.build("shadow depth", shaders::kDepthVertex, shaders::kDepthFragment, error) ||
        !r->gpu_->sky.build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error) ||
        !r->gpu_->particle.build("particles", shaders::kParticleVertex, shaders::kParticleFragment, error))
        return nullptr;
    if (!r->gpu_->shadow.init(2048, error)) return nullptr;
    if (ui) {
        ImGuiContext* prev = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(ui->context());
        bool ok = r->gpu_->ui.init(error);
        ImGui::SetCurrentContext(prev);
        if (!ok) return nullptr;
    }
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

SceneRenderer::~SceneRenderer() {
    if (onDestroyed) onDestroyed();
}

SceneRenderer::Gpu::~Gpu() {
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (particleVao) glDeleteVertexArrays(1, &particleVao);
    if (particleVbo) glDeleteBuffers(1, &particleVbo);
}

std::vector<unsigned char> SceneRenderer::readFrame(int& width, int& height) const {
    width = height = 0;
    if (!gpu_) return {};
    width = gpu_->target.width();
    height = gpu_->target.height();
    return gpu_->target.readPixels();
}

void SceneRenderer::blitToWindow() const {
    if (gpu_) gpu_->target.blitToWindow();
}

void SceneRenderer::render(Engine& engine) {
    drawCalls_ = 0;
    if (!gpu_) return;
    Gpu& g = *gpu_;
    std::string error;
    if (!g.target.ensure(width_, height_, samples_, error)) {
        static bool told = false;
        if (!told && !error.empty()) Log::error("renderer: " + error);
        told = true;
        return;
    }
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
    g.target.bind();
    glDepthMask(GL_TRUE);
    Color clear = cam ? cam->clearColor : Color{0.1f, 0.12f, 0.16f, 1};
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (cam) {
        const float aspect = static_cast<float>(width_) / std::max(1, height_);
        Mat4 view = cam->viewMatrix();
        Mat4 viewProj = cam->projectionMatrix(aspect) * view;
        Vec3 eye = cam->gameObject().position();
        if (sun.shadows) {
            float radius = sun.shadowDistance * 0.5f;
            drawShadows(engine, sun, eye + cam->gameObject().forward() * radius * 0.8f, radius);
            g.target.bind();
        }
        if (cam->drawSky) drawSky(cam, sun, viewProj, eye);
        drawMeshes(engine, sun, viewProj, eye);
        drawParticles(engine, view, viewProj);
    }
    if (ui_) {
        ImGuiContext* prev = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(ui_->context());
        drawCalls_ += g.ui.draw(ui_->drawData(), width_, height_);
        ImGui::SetCurrentContext(prev);
    }
    g.target.resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::drawShadows(Engine& engine, const Sun& sun, const Vec3& focus, float radius) {
    Gpu& g = *gpu_;
    g.shadow.begin(sun.dir, focus, radius);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    g.depth.use();
    g.depth.set("uLightViewProj", g.shadow.lightViewProj());
    const Frustum lightBox(g.shadow.lightViewProj());
    for (MeshRenderer* r : engine.findComponents<MeshRenderer>(true)) {
        if (!r->enabled() || !r->visible || !r->castShadows) continue;
        const GpuMesh* m = g.meshes.get(*r);
        if (!m) continue;
        const Mat4 model = r->gameObject().worldMatrix();
        if (!inView(lightBox, *m, model)) continue;
        g.depth.set("uModel", model);
        glBindVertexArray(m->vao);
        glDrawArrays(GL_TRIANGLES, 0, m->vertexCount);
        ++drawCalls_;
    }
    glBindVertexArray(0);
    g.shadow.end();
}

void SceneRenderer::drawSky(const Camera*, const Sun& sun, const Mat4& viewProj, const Vec3& eye) {
    Gpu& g = *gpu_;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    g.sky.use();
    g.sky.set("uInvViewProj", glm::inverse(viewProj));
    g.sky.set("uCameraPos", eye);
    g.sky.set("uTop", rgb(sun.skyTop));
    g.sky.set("uHorizon", rgb(sun.skyHorizon));
    g.sky.set("uBelow", rgb(sun.fog) * 0.82f);
    g.sky.set("uSunDir", sun.dir);
    g.sky.set("uSunColor", glm::min(sun.color, Vec3(1.5f)));
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
}

void SceneRenderer::drawMeshes(Engine& engine, const Sun& sun, const Mat4& viewProj, const Vec3& eye) {
    Gpu& g = *gpu_;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // open shapes (planes, pipes) show both sides
    // Meshes wind their outer faces counter-clockwise about the outward normal; drawn in the
    // game's left-handed frame they turn clockwise on the screen, and gl_FrontFacing must
    // say so for the lighting's two-sided normals.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    g.mesh.use();
    g.mesh.set("uViewProj", viewProj);
    g.mesh.set("uLightViewProj", g.shadow.lightViewProj());
    g.mesh.set("uSunDir", sun.dir);
    g.mesh.set("uSunColor", sun.color);
    g.mesh.set("uAmbientSky", sun.ambientSky);
    g.mesh.set("uAmbientGround", sun.ambientGround);
    g.mesh.set("uCameraPos", eye);
    g.mesh.set("uFogColor", rgb(sun.fog));
    g.mesh.set("uFog", Vec2(sun.fogStart, sun.fogEnd));
    g.mesh.set("uShadows", sun.shadows ? 1 : 0);
    g.mesh.set("uShadowTexel", 1.0f / static_cast<float>(g.shadow.size()));
    g.mesh.set("uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.shadow.texture());
    glActiveTexture(GL_TEXTURE0);
    const Frustum view(viewProj);
    for (MeshRenderer* r : engine.findComponents<MeshRenderer>(true)) {
        if (!r->enabled() || !r->visible) continue;
        const GpuMesh* m = g.meshes.get(*r);
        if (!m) continue;
        Mat4 model = r->gameObject().worldMatrix();
        if (!inView(view, *m, model)) continue;
        g.mesh.set("uModel", model);
        g.mesh.set("uNormalMat", glm::transpose(glm::inverse(glm::mat3(model))));
        g.mesh.set("uColor", r->color.vec());
        g.mesh.set("uMaterial", materialIndex(r->material));
        bool swept = r->mesh == "curve" || r->mesh == "bank" || r->mesh == "loop";
        g.mesh.set("uTrackWidth", swept ? r->width : r->size.x);
        glBindVertexArray(m->vao);
        glDrawArrays(GL_TRIANGLES, 0, m->vertexCount);
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
}

void SceneRenderer::drawParticles(Engine& engine, const Mat4& view, const Mat4& viewProj) {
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
