#include "bench/support/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int64_t> g_allocations{0};
}  // namespace

namespace zarvel {

int64_t HeapAllocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

}  // namespace zarvel

// The program's operator new and the deletes that free its memory. This file is linked only
// into the benchmarks that count, so the others measure the standard allocator.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
