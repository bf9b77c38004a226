#pragma once
// The sun's depth map: an orthographic view along the light around the camera's focus,
// snapped to whole texels so shadows do not shimmer while the camera moves.
#include <string>

#include "platform/engine/render/Gl.h"

#include "platform/engine/base/Types.h"

namespace dune {

class ShadowMap {
public:
    ~ShadowMap();
    bool init(int size, std::string& error);
    // Sets up the light's view-projection for a focus point and radius (and a depth either side
    // of the focus along the light, 4 radii when not given); binds for drawing.
    void begin(const Vec3& lightDir, const Vec3& focus, float radius, float depth = 0);
    void end() const;
    const Mat4& lightViewProj() const { return viewProj_; }
    GLuint texture() const { return depth_; }
    int size() const { return size_; }

private:
    GLuint fbo_ = 0, depth_ = 0;
    int size_ = 0;
    Mat4 viewProj_{1};
};

}  // namespace dune
