// Under AddressSanitizer a destroyed component's cell is poisoned until the pool hands it out
// again, so that the sanitizer suite reports a stale component as it reports freed heap memory.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>

#include <cstdio>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/ComponentPool.h"

using namespace dune;

namespace {

struct Probe : Component {
    int value = 7;
};

TEST(ComponentPool, AFreedCellIsPoisonedUntilItIsHandedOutAgain) {
    for (std::size_t size : {std::size_t(8), std::size_t(48), std::size_t(200), std::size_t(1024)}) {
        SCOPED_TRACE(size);
        void* p = ComponentPool::allocate(size);
        EXPECT_EQ(__asan_region_is_poisoned(p, size), nullptr) << "a live cell is readable whole";
        ComponentPool::release(p, size);
        EXPECT_TRUE(__asan_address_is_poisoned(p));
        void* again = ComponentPool::allocate(size);
        EXPECT_EQ(again, p) << "the cell is reused";
        EXPECT_EQ(__asan_region_is_poisoned(again, size), nullptr);
        ComponentPool::release(again, size);
    }
}

TEST(ComponentPoolDeathTest, ReadingADestroyedComponentIsReported) {
    EXPECT_DEATH(
        {
            auto* probe = new Probe;
            volatile int* stale = &probe->value;
            delete probe;
            std::printf("%d\n", *stale);
        },
        "use-after-poison");
}

}  // namespace
#endif
