#pragma once
// A breakable prop: a contact harder than 10 units per second replaces it by its broken version.
#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"

namespace dune {

class Hit : public Component {
public:
    TemplateRef DestroyedObject;  // optional broken version
    static constexpr float kBreakSpeed = 10;
    void onCollisionEnter(const Collision& contact) override;
    void DestroyIt();
    template <class B>
    static void describe(B& b) {
        b.field("DestroyedObject", &Hit::DestroyedObject);
        b.command("DestroyIt", &Hit::DestroyIt);
    }

private:
    bool broken_ = false;
};

}  // namespace dune
