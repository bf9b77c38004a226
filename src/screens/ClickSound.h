#pragma once
// The click sound of a screen command: a copy of the screen's click template at the screen
// component's own position and rotation (the copy plays and removes itself).
#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"

namespace dune {

void playClickSound(const Component& screen, const TemplateRef& clickTemplate);

}  // namespace dune
