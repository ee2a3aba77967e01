// Heap pages made resident ahead of a run are the ones the run's next allocations get.
#include "run/resident_heap.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace molframe {
namespace {

/// How many of the whole pages inside [block, block + bytes) are resident.
std::size_t residentPages(const void* block, std::size_t bytes) {
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (start + page - 1) / page * page;
    const uintptr_t last = (start + bytes) / page * page;
    std::vector<unsigned char> state((last - first) / page);
    if (state.empty() ||
        ::mincore(reinterpret_cast<void*>(first), last - first, state.data()) != 0) {
        return 0;
    }
    std::size_t resident = 0;
    for (const unsigned char s : state) resident += s & 1u;
    return resident;
}

TEST(ResidentHeap, TheNextAllocationFindsItsPagesMapped) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
#endif
    constexpr std::size_t bytes = 64 * 1024;
    makeHeapResident(bytes + 16 * 1024);
    void* block = std::malloc(bytes);
    ASSERT_NE(block, nullptr);
    const std::size_t pages = bytes / static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) - 1;
    EXPECT_GE(residentPages(block, bytes), pages);
    std::free(block);
}

}  // namespace
}  // namespace molframe
