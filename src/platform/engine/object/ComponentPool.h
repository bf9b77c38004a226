#pragma once
// Storage for components: objects of one size class sit side by side in large blocks, so that
// the frame's walk over thousands of components reads memory in order instead of hopping
// between scattered heap cells. Blocks are kept for the life of the process; freed cells are
// reused by the next component of their size.
#include <cstddef>

namespace dune {

class ComponentPool {
public:
    static void* allocate(std::size_t size);
    static void release(void* p, std::size_t size) noexcept;
};

}  // namespace dune
