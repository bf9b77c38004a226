#pragma once
// OpenGL for the renderer: desktop GL 3.3 core or GLES 3.0 through libepoxy, WebGL 2 in the
// browser through emscripten's GLES 3 headers. The renderer uses only what all three have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
