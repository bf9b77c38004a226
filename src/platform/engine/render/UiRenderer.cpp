#include "platform/engine/render/UiRenderer.h"

#include <imgui.h>

#include <cstring>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/render/Shaders.h"

namespace dune {

UiRenderer::~UiRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (font_) glDeleteTextures(1, &font_);
}

// The vertex layout of Dear ImGui's draw lists, starting `firstVertex` vertices into the buffer
// (GLES 3 and WebGL 2 have no base-vertex draws, so a command's vertex offset moves the pointers).
void UiRenderer::pointAttributesAt(unsigned firstVertex) {
    // Attribute offsets are in bytes: with the usual 20-byte ImDrawVert, firstVertex 100 gives a
    // base of 2000. The pointers go to the bound vertex array and refer to the bound array buffer,
    // so both must be bound before the call.
    const uintptr_t base = static_cast<uintptr_t>(firstVertex) * sizeof(ImDrawVert);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
    // Normalised, so colour bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
}

bool UiRenderer::init(std::string& error, bool waitForProgram) {
    shader_.start("ui", shaders::kUiVertex, shaders::kUiFragment);
    if (waitForProgram && !shader_.finish(error)) return false;
    glGenTextures(1, &font_);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    pointAttributesAt(0);
    glBindVertexArray(0);
    return true;
}

// The atlas goes up on the first frame that draws, once the fonts' bake has finished: one byte
// a texel, read as white with that coverage. The texture is then the only copy of the pixels,
// and the font files the atlas was baked from are let go: the fonts keep their glyphs' places,
// and the atlas is never baked again while the game runs.
void UiRenderer::uploadFontAtlas() {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    glBindTexture(GL_TEXTURE_2D, font_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version && std::strncmp(version, "OpenGL ES", 9) == 0) {
        // WebGL 2 has no texture swizzle: white texels carry the coverage as their alpha, read
        // as luminance and alpha, two bytes a texel (half what RGBA copies and uploads).
        std::vector<unsigned char> la(static_cast<size_t>(w) * h * 2, 255);
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) la[i * 2 + 1] = pixels[i];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, w, h, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, la.data());
    } else {
#ifdef GL_TEXTURE_SWIZZLE_RGBA  // desktop OpenGL (the browser's headers have no such parameter)
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
#endif
    }
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font_)));
    io.Fonts->ClearTexData();
    io.Fonts->ClearInputData();
    fontUploaded_ = true;
}

int UiRenderer::draw(const ImDrawData* data, int width, int height) {
    // An empty frame or a target without area returns before any GL state is touched, and leaves
    // the atlas for a later frame.
    if (!data || data->CmdListsCount == 0 || width <= 0 || height <= 0) return 0;
    if (!fontUploaded_) uploadFontAtlas();
    int calls = 0;
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that the target's coverage builds up properly: 0.5 over an
    // opaque 1 gives 0.5 + 1 * 0.5 = 1, where weighting by source alpha would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    shader_.use();
    Vec2 pos(data->DisplayPos.x, data->DisplayPos.y), size(data->DisplaySize.x, data->DisplaySize.y);
    // Bottom and top are swapped because ImGui's y grows downwards.
    shader_.set("uProj", glm::ortho(pos.x, pos.x + size.x, pos.y + size.y, pos.y));
    shader_.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // Scales ImGui units to target pixels: a display 800 wide on a 1600 pixel target gives 2. The
    // lower bound of 1 avoids dividing by zero.
    const float sx = width / std::max(1.0f, size.x), sy = height / std::max(1.0f, size.y);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, list->VtxBuffer.Size * static_cast<GLsizeiptr>(sizeof(ImDrawVert)), list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, list->IdxBuffer.Size * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)), list->IdxBuffer.Data,
                     GL_STREAM_DRAW);
        unsigned vertexOffset = 0;
        // The list before may have left the pointers at a later vertex, so they go back to match
        // vertexOffset = 0.
        pointAttributesAt(0);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;
            float x0 = (cmd.ClipRect.x - pos.x) * sx, y0 = (cmd.ClipRect.y - pos.y) * sy;
            float x1 = (cmd.ClipRect.z - pos.x) * sx, y1 = (cmd.ClipRect.w - pos.y) * sy;
            // An empty clip shows nothing, and a negative scissor size is a GL error.
            if (x1 <= x0 || y1 <= y0) continue;
            // GL measures the scissor from the bottom edge: in a target 600 high, a clip from y
            // 100 to 150 starts at 600 - 150 = 450 and is 50 high.
            glScissor(static_cast<int>(x0), static_cast<int>(height - y1), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
            // Lists recorded before the atlas went up carry no texture: theirs is the atlas.
            GLuint texture = static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID()));
            glBindTexture(GL_TEXTURE_2D, texture ? texture : font_);
            // The assignment inside the call records the new offset, so consecutive commands with
            // the same one skip this work.
            if (cmd.VtxOffset != vertexOffset) pointAttributesAt(vertexOffset = cmd.VtxOffset);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))));
            ++calls;
        }
    }
    // A scissor left on would also limit later clears. Blending stays on, and depth testing and
    // culling stay off, so the next pass must set what it needs.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    return calls;
}

}  // namespace dune
