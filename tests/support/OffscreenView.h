#pragma once
// A small offscreen surface for tests that draw a scene and read its pixels back.
#include <memory>
#include <string>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/Presentation.h"

namespace dune::test {

// Draws `engine` into a width x height offscreen surface without audio; null (with `error`)
// where no GL context can be had, so the test can skip.
inline std::unique_ptr<Presentation> offscreenView(Engine& engine, int width, int height, std::string& error) {
    PresentationOptions options;
    options.offscreen = true;
    options.audio = false;
    options.width = width;
    options.height = height;
    return Presentation::create(engine, options, error);
}

}  // namespace dune::test
