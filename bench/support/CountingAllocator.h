#pragma once

#include <cstdint>

namespace zarvel {

// A benchmark that includes this header counts every heap allocation of its program: the build
// links it with CountingAllocator.cpp, whose operator new counts and hands out malloc memory.
// Read the count before and after the work measured.
int64_t HeapAllocations();

}  // namespace zarvel
