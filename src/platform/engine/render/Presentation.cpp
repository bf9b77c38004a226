// Temporary until the window and renderer land: no display available.
#include "platform/engine/render/Presentation.h"

namespace dune {

std::unique_ptr<Presentation> Presentation::create(Engine&, const PresentationOptions&, std::string& error) {
    error = "rendering is not available yet";
    return nullptr;
}

void installHeadlessSystems(Engine&) {}

}  // namespace dune
