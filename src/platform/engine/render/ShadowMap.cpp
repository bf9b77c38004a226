/*
 * Draws the scene's depth as seen along a light into a texture that shaders compare against.
 * init() comes first, with a GL context current; then each pass is begin(), the caller's draws and
 * end(), and lightViewProj() keeps the matrix of the last begin() for the shaders that read the
 * map.
 */
#include "platform/engine/render/ShadowMap.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace dune {

ShadowMap::~ShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteTextures(1, &depth_);
}

bool ShadowMap::init(int size, std::string& error) {
    size_ = size;
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    // Sixteen bits: millimetres over the few hundred metres a map spans, at half the memory.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling now compares instead of returning depth: a point no farther from the light than the
    // stored depth counts as lit. With linear filtering the results of neighbouring texels are
    // blended, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;  // depth only (glDrawBuffers: GLES 3 has no glDrawBuffer)
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) error = "the shadow map's frame buffer is incomplete";
    return ok;
}

void ShadowMap::begin(const Vec3& lightDir, const Vec3& focus, float radius, float depth) {
    Vec3 dir = glm::normalize(lightDir);
    // lookAt breaks down when up is parallel to the view direction, so a nearly vertical light
    // takes z as its up.
    Vec3 up = std::fabs(dir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // The eye stays at the origin, so the view only rotates and the texel grid holds still when
    // the focus moves.
    Mat4 view = glm::lookAt(Vec3(0), dir, up);
    // Snap the focus to whole texels in light space.
    float texel = 2 * radius / static_cast<float>(size_);
    Vec4 f = view * Vec4(focus, 1);
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    if (depth <= 0) depth = radius * 4;
    // The view looks down negative z, so the focus lies at distance -f.z, with depth on either
    // side of it.
    Mat4 proj = glm::ortho(f.x - radius, f.x + radius, f.y - radius, f.y + radius, -f.z - depth, -f.z + depth);
    viewProj_ = proj * view;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, so that lit faces don't shadow themselves;
    // end() turns it off for later drawing.
    glPolygonOffset(1.5f, 3.0f);
}

void ShadowMap::end() const {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace dune
