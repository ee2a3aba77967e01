#include "run/resident_heap.hpp"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace molframe {

void makeHeapResident(std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE) && defined(M_TRIM_THRESHOLD)
    // Below malloc's threshold for a mapping of its own, so the block is carved from the top of
    // the heap; freed, it rejoins the top, where the run's next allocations are carved.
    constexpr std::size_t most = 120 * 1024;
    bytes = std::min(bytes, most);
    // The freed block must not be given back to the system at once.
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    void* block = std::malloc(bytes);
    if (block == nullptr) return;
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (start + page - 1) / page * page;
    const uintptr_t last = (start + bytes) / page * page;
    if (last > first) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
    }
    std::free(block);
#else
    (void)bytes;
#endif
}

}  // namespace molframe
