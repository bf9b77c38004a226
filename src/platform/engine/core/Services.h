#pragma once
// The engine's typed service locator: outside services (ads, game services, the OS) are set
// at start-up as interfaces and looked up by their interface type.
#include <any>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace dune {

class Services {
public:
    template <class Interface>
    void set(std::shared_ptr<Interface> service) {
        map_[typeid(Interface)] = std::move(service);
    }
    template <class Interface>
    Interface* get() const {
        auto it = map_.find(typeid(Interface));
        if (it == map_.end()) return nullptr;
        return std::any_cast<std::shared_ptr<Interface>>(it->second).get();
    }
    void clear() { map_.clear(); }

private:
    std::unordered_map<std::type_index, std::any> map_;
};

}  // namespace dune
