#pragma once
// The settings panel's ghost switch: whether the best run of a level drives beside the player.
// Kept with the ghosts (not among the progress), so it holds across restarts.
#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"
#include "platform/engine/ui/UiWidgets.h"

namespace dune {

class GhostSetting : public Component {
public:
    ComponentRef<Text> label;
    TemplateRef ButtonClickAudioSource;

    void start() override;
    void GHOST_TOGGLE();

    template <class B>
    static void describe(B& b) {
        b.field("label", &GhostSetting::label).field("ButtonClickAudioSource", &GhostSetting::ButtonClickAudioSource);
        b.command("GHOST_TOGGLE", &GhostSetting::GHOST_TOGGLE);
    }

private:
    void show();
};

}  // namespace dune
