#pragma once
// The engine's typed service locator: outside services (ads, game services, the OS) are set
// at start-up as interfaces and looked up by their interface type.
//
// Each interface type gets a fixed place once per process, and the place holds the service's
// address beside the pointer that keeps it alive, so a lookup (done wherever a service is
// used, as often as every frame) is an index and a load: no hashing, no reference counting.
#include <cstddef>
#include <memory>
#include <vector>

namespace dune {

class Services {
public:
    template <class Interface>
    void set(std::shared_ptr<Interface> service) {
        const size_t place = placeOf<Interface>();
        if (place >= entries_.size()) entries_.resize(place + 1);
        Entry& e = entries_[place];
        e.address = service.get();
        e.owner = std::move(service);
    }
    template <class Interface>
    Interface* get() const {
        const size_t place = placeOf<Interface>();
        return place < entries_.size() ? static_cast<Interface*>(entries_[place].address) : nullptr;
    }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::shared_ptr<void> owner;
        void* address = nullptr;  // owner's object as the interface's own pointer
    };
    template <class Interface>
    static size_t placeOf() {
        static const size_t place = nextPlace();
        return place;
    }
    static size_t nextPlace();

    std::vector<Entry> entries_;
};

}  // namespace dune
