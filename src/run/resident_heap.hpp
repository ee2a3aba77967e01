// Heap pages made resident ahead of a short run.
#pragma once

#include <cstddef>

namespace molframe {

/// Makes about the next `bytes` of the heap resident in one system call, so that the run finds
/// them mapped instead of faulting them in a page at a time (on a virtual machine a page fault
/// costs some microseconds, and a run on 300 atoms touches about 40 pages). At most 120 KiB,
/// so that the block comes from the heap and large runs keep their memory in proportion.
/// Changes nothing but speed; does nothing where the system cannot do it.
void makeHeapResident(std::size_t bytes);

}  // namespace molframe
