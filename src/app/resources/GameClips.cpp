/*
 * Synthesises two sounds from plucked notes and registers each under a name with its length; the
 * maker functions fill the samples and level them last.
 */
#include "app/resources/GameClips.h"

#include <vector>

#include "platform/engine/audio/ClipLibrary.h"

namespace dune {

namespace {

void makeFinish(ClipPieces& p, size_t) {
    const int notes[] = {72, 76, 79, 84, 88};
    for (int k = 0; k < 5; ++k) p.pluck(0.12f * k, midiHz(notes[k]), 1.0f, k == 4 ? 1.0f : 0.7f, k == 4 ? 2.5f : 5.0f);
    for (int n : {72, 76, 79}) p.pluck(0.6f, midiHz(n), 0.99f, 0.35f, 2.0f);
    p.add([](std::vector<float>& b) {
        // Fades the last 2000 samples from full level to 1/2000, so the clip does not end in a
        // click.
        for (size_t i = b.size() - 2000; i < b.size(); ++i) b[i] *= static_cast<float>(b.size() - i) / 2000.0f;
    });
    p.normalize(0.8f);
}

void makeCoin(std::vector<float>& b) {
    pluck(b, 0.0f, midiHz(88), 0.08f, 0.7f, 20.0f);
    pluck(b, 0.07f, midiHz(95), 0.27f, 0.9f, 12.0f);
    normalize(b, 0.7f);
}

}  // namespace

void registerGameClips() {
    ClipLibrary::registerClip("finish", 1.6f, makeFinish);
    ClipLibrary::registerClip("coin", 0.35f, makeCoin);
}

}  // namespace dune
