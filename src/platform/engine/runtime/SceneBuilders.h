#pragma once
// A scene source of hand-written builder functions, for tests and code-built scenes.
#include <functional>
#include <map>

#include "platform/engine/runtime/Engine.h"

namespace dune {

class SceneBuilders : public SceneSource {
public:
    using Builder = std::function<void(Engine&)>;
    void add(const std::string& name, Builder b) { builders_[name] = std::move(b); }
    bool has(const std::string& name) const override { return builders_.count(name) > 0; }
    bool build(World& world, const std::string& name, std::string&) override {
        builders_.at(name)(Engine::of(world));
        return true;
    }

private:
    std::map<std::string, Builder> builders_;
};

}  // namespace dune
