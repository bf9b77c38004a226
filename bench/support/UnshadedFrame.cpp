/*
 * Bakes one moment of a scene into static GL buffers and replays it with flat-colour shaders.
 * capture culls and sorts the mesh renderers, appends their world-space vertices to one buffer,
 * and copies the ImGui triangles into a second, indexed one. Gl holds both with the matrices,
 * clear colour and culling runs, which is all that draw reads, so later scene changes do not reach
 * the picture. A GL context must be current for capture, draw and destruction.
 */
#include "support/UnshadedFrame.h"

#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/SceneObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/FrameTarget.h"
#include "platform/engine/render/GlShader.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ProceduralMesh.h"
#include "platform/engine/ui/UiSystem.h"

using namespace dune;

namespace benchwork {

namespace {

// Locations 0 and 1 must match the attribute pointers set in capture. Positions arrive in world
// space, so no model matrix is needed.
const char* kVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
const char* kQuadVertex = R"(layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 0.0, 1.0);
}
)";
// Shared by both programs, so each vertex shader has to write vColor.
const char* kFragment = R"(precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

struct Vertex {
    Vec3 position;
    Vec4 color;
};
struct QuadVertex {
    Vec2 position;
    Vec4 color;
};

// A run of triangles drawn with one culling setting.
struct Run {
    // Both first and count are in vertices, not triangles, as glDrawArrays takes them.
    GLint first;
    GLsizei count;
    bool cull;
};

}  // namespace

struct UnshadedFrame::Gl {
    FrameTarget target;
    GlShader mesh, quad;
    GLuint meshVao = 0, meshVbo = 0, quadVao = 0, quadVbo = 0, quadIbo = 0;
    GLsizei quadIndices = 0;
    std::vector<Run> runs;
    // screen stays identity when there is no interface draw data; quadIndices is then 0 and draw
    // skips the quads.
    Mat4 viewProj{1}, screen{1};
    Vec4 clear{0};
    // GL ignores the name 0 in these deletes, so a capture that fails before creating its buffers
    // can still be destroyed.
    ~Gl() {
        glDeleteVertexArrays(1, &meshVao);
        glDeleteVertexArrays(1, &quadVao);
        GLuint buffers[] = {meshVbo, quadVbo, quadIbo};
        glDeleteBuffers(3, buffers);
    }
};

std::unique_ptr<UnshadedFrame> UnshadedFrame::capture(Engine& engine, int width, int height, int samples, std::string& error) {
    const Camera* cam = nullptr;
    for (Camera* c : engine.findComponents<Camera>(true))
        if (c->enabled()) {
            cam = c;
            break;
        }
    if (!cam) {
        error = "the scene has no camera";
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<UnshadedFrame> f(new UnshadedFrame());
    f->gl_ = std::make_unique<Gl>();
    Gl& g = *f->gl_;
    if (!g.target.ensure(width, height, samples, error) || !g.mesh.build("unshaded mesh", kVertex, kFragment, error) ||
        !g.quad.build("unshaded quads", kQuadVertex, kFragment, error))
        return nullptr;
    g.viewProj = cam->projectionMatrix(static_cast<float>(width) / static_cast<float>(height)) * cam->viewMatrix();
    g.clear = Vec4(cam->clearColor.r, cam->clearColor.g, cam->clearColor.b, 1);
    const Vec3 eye = cam->gameObject().position();

    // Every shown renderer whose bounding sphere lies in view, in the renderer's order.
    Mat4 t = glm::transpose(g.viewProj);
    // After the transpose t[i] is row i of the view-projection matrix, and the fourth row plus or
    // minus another gives a frustum plane whose positive side faces inward.
    Vec4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // Unit normals make the plane equation a distance in world units, comparable with a radius.
    for (auto& p : planes) p /= glm::length(Vec3(p));
    struct Shown {
        bool ground;
        float distance;
        bool cull;
        const MeshRenderer* renderer;
        Mat4 model;
    };
    std::vector<Shown> shown;
    for (MeshRenderer* r : engine.findComponents<MeshRenderer>(true)) {
        if (!r->enabled() || !r->visible) continue;
        const Mat4 model = r->gameObject().worldMatrix();
        const MeshData mesh = buildProceduralMesh(*r);
        // An empty mesh would leave the bounds below at their inverted start values.
        if (mesh.vertices.empty()) continue;
        Vec3 lo(1e30f), hi(-1e30f);
        for (const MeshVertex& v : mesh.vertices) {
            const Vec3 w = Vec3(model * Vec4(v.position, 1));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        // The sphere encloses the world-space box: a 2 by 2 by 1 box has diagonal 3, so radius
        // 1.5.
        const Vec3 centre = (lo + hi) * 0.5f;
        const float radius = glm::length(hi - lo) * 0.5f;
        bool visible = true;
        // A sphere is dropped only when it lies wholly behind some plane: with radius 2, a centre
        // at -1.5 stays and one at -2.5 goes.
        for (auto& p : planes) visible = visible && glm::dot(Vec3(p), centre) + p.w >= -radius;
        if (!visible) continue;
        // A mirroring transform has a negative determinant and reverses the winding, so culling
        // would remove the outer faces; such meshes are drawn from both sides.
        const bool cull = isClosedMeshKind(r->mesh) && glm::determinant(glm::mat3(model)) > 0;
        // The distance is to the sphere's near side, and is negative when the eye is inside it.
        shown.push_back({r->material == "ground", glm::length(centre - eye) - radius, cull, r, model});
    }
    std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
        // When just one of the two is ground, the other goes first; otherwise the nearer does.
        // Equal distances keep the order in which they were found.
        return a.ground != b.ground ? b.ground : a.distance < b.distance;
    });
    std::vector<Vertex> vertices;
    for (const Shown& s : shown) {
        const MeshData mesh = buildProceduralMesh(*s.renderer);
        const Color& c = s.renderer->color;
        const GLint first = static_cast<GLint>(vertices.size());
        for (const MeshVertex& v : mesh.vertices)
            vertices.push_back({Vec3(s.model * Vec4(v.position, 1)), Vec4(c.r * v.shade.r, c.g * v.shade.g, c.b * v.shade.b, c.a)});
        const GLsizei count = static_cast<GLsizei>(mesh.vertices.size());
        // Neighbours with the same culling share a draw call, which works because their vertices
        // are contiguous. Meshes of 36, 36 and 6 vertices with culling on, on, off become runs {0,
        // 72, on} and {72, 6, off}.
        if (!g.runs.empty() && g.runs.back().cull == s.cull) g.runs.back().count += count;
        else g.runs.push_back({first, count, s.cull});
    }
    f->triangles_ = static_cast<long>(vertices.size() / 3);
    glGenVertexArrays(1, &g.meshVao);
    glGenBuffers(1, &g.meshVbo);
    glBindVertexArray(g.meshVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.meshVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));

    // The interface's triangles of this frame, every draw list in one buffer.
    std::vector<QuadVertex> quadVertices;
    std::vector<GLuint> indices;
    if (auto* ui = engine.system<UiSystem>()) {
        // ImGui's current context is global, so the previous one is put back after reading.
        ImGuiContext* prev = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(ui->context());
        if (const ImDrawData* d = ui->drawData()) {
            for (int l = 0; l < d->CmdListsCount; ++l) {
                const ImDrawList* list = d->CmdLists[l];
                // Indices count from the start of their own list, so they are shifted by the
                // vertices already copied: after a list of 100, index 5 with VtxOffset 0 becomes
                // 105.
                const GLuint base = static_cast<GLuint>(quadVertices.size());
                for (const ImDrawVert& v : list->VtxBuffer) {
                    const ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
                    quadVertices.push_back({Vec2(v.pos.x, v.pos.y), Vec4(c.x, c.y, c.z, c.w)});
                }
                for (const ImDrawCmd& cmd : list->CmdBuffer)
                    for (unsigned i = 0; i < cmd.ElemCount; ++i) indices.push_back(base + cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]);
            }
            // Bottom and top are swapped because ImGui's y grows downward: on a 720-high display
            // at origin 0, y 0 maps to +1 and y 720 to -1.
            g.screen = glm::ortho(d->DisplayPos.x, d->DisplayPos.x + d->DisplaySize.x, d->DisplayPos.y + d->DisplaySize.y, d->DisplayPos.y);
        }
        ImGui::SetCurrentContext(prev);
    }
    g.quadIndices = static_cast<GLsizei>(indices.size());
    f->quadTriangles_ = static_cast<long>(indices.size() / 3);
    glGenVertexArrays(1, &g.quadVao);
    glGenBuffers(1, &g.quadVbo);
    glGenBuffers(1, &g.quadIbo);
    glBindVertexArray(g.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.quadVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVertices.size() * sizeof(QuadVertex)), quadVertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so quadVao must be bound here; draw then binds only
    // the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glBindVertexArray(0);
    return f;
}

// Defined here because unique_ptr needs the complete Gl to delete it.
UnshadedFrame::~UnshadedFrame() = default;

int UnshadedFrame::draw() {
    Gl& g = *gl_;
    int calls = 0;
    g.target.bind();
    // glClear leaves the depth buffer untouched while depth writes are masked off.
    glDepthMask(GL_TRUE);
    glClearColor(g.clear.r, g.clear.g, g.clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // as the renderer: the game's left-handed frame turns outer faces clockwise
    g.mesh.use();
    g.mesh.set("uViewProj", g.viewProj);
    glBindVertexArray(g.meshVao);
    for (const Run& r : g.runs) {
        if (r.cull) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        glDrawArrays(GL_TRIANGLES, r.first, r.count);
        ++calls;
    }
    // The quads and whatever is drawn next get culling off and GL's default winding.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    if (g.quadIndices > 0) {
        // The interface lies over the scene whatever its depth, blended in the order its lists
        // were copied.
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        g.quad.use();
        g.quad.set("uViewProj", g.screen);
        glBindVertexArray(g.quadVao);
        glDrawElements(GL_TRIANGLES, g.quadIndices, GL_UNSIGNED_INT, nullptr);
        ++calls;
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    // Resolving comes after both passes so that the result includes the quads.
    g.target.resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return calls;
}

}  // namespace benchwork
