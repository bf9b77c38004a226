// The game's heap is reserved ahead and takes the kernel's large pages: checked from the
// kernel's own account of the process's memory, in a child process so that the suite's
// allocator stays as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/HeapPages.h"

using namespace dune;

namespace {

struct Mapping {
    std::uintptr_t begin = 0, end = 0;
    std::string name, flags;
};

// The mapping of /proc/self/smaps that holds `address`.
Mapping mappingOf(const void* address) {
    const auto a = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    Mapping m;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t b = 0, e = 0;
        char dash = 0;
        std::istringstream head(line);
        if (line.find(':') == std::string::npos || line.find(' ') < line.find(':')) {
            head >> std::hex >> b >> dash >> e;
            if (dash == '-') {
                if (inside) break;
                inside = a >= b && a < e;
                if (inside) {
                    m.begin = b;
                    m.end = e;
                    const auto slash = line.find_last_of(' ');
                    m.name = line.substr(slash + 1);
                }
                continue;
            }
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) m.flags = line.substr(8) + " ";
    }
    return m;
}

// Exit codes of the child: 0 all well, else which check failed.
int childChecks() {
    if (!reserveHugePageHeap()) return 1;
    const std::size_t size = std::size_t(8) << 20;  // a frame buffer's size
    char* block = static_cast<char*>(std::malloc(size));
    const Mapping m = mappingOf(block + size - 1);  // its first page may lie before the reserve's first large page
    int code = 0;
    if (m.name != "[heap]") code = 2;                              // mapped apart from the heap
    else if (m.end - m.begin < kHugePageHeapReserve) code = 3;     // not reserved ahead
    else if (m.flags.find(" hg ") == std::string::npos) code = 4;  // no large pages asked for
    std::free(block);
    return code;
}

}  // namespace

TEST(HeapPages, TheHeapIsReservedAheadWithLargePagesAndHoldsFrameSizedBlocks) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__linux__)
    GTEST_SKIP() << "the sanitizers' allocators keep their own heaps";
#endif
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no transparent huge pages";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(childChecks()), testing::ExitedWithCode(0), "");
}
