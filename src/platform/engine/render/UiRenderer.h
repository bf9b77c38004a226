#pragma once
// Draws Dear ImGui's draw data (the canvases and the GUI pass) over the 3D frame with our own
// GL program, so that it runs on whatever context the window or offscreen surface gave us.
#include <string>

#include "platform/engine/render/Gl.h"

#include "platform/engine/render/GlShader.h"

struct ImDrawData;

namespace dune {

class UiRenderer {
public:
    ~UiRenderer();
    // Builds the program and buffers; the current ImGui context's font atlas is uploaded on
    // the first draw. With `waitForProgram` false the program is only started (program()
    // finishes it).
    bool init(std::string& error, bool waitForProgram = true);
    GlShader& program() { return shader_; }
    // Returns the number of draw calls issued.
    int draw(const ImDrawData* data, int width, int height);

private:
    void uploadFontAtlas();
    static void pointAttributesAt(unsigned firstVertex);
    GlShader shader_;
    bool fontUploaded_ = false;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, font_ = 0;
};

}  // namespace dune
