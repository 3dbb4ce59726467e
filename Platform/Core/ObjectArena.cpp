#include "Platform/Core/ObjectArena.h"

#include <new>

#include "Platform/Core/AsanPoison.h"

namespace zarvel {

namespace {
constexpr size_t BLOCK_BYTES = 256 * 1024;
// Anything larger is a heap allocation of its own even inside a load.
constexpr size_t MAX_IN_BLOCK = BLOCK_BYTES / 8;
constexpr size_t ALIGN = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

ObjectArena* g_open = nullptr;
size_t g_liveBlocks = 0;

constexpr size_t RoundUp(size_t n) {
    return (n + ALIGN - 1) / ALIGN * ALIGN;
}
}  // namespace

// The start of a block; its objects follow.
struct alignas(ALIGN) ObjectArena::Block {
    size_t live = 0;      // objects in it not yet deleted
    bool filling = true;  // an arena still cuts objects from it
    char* cursor = nullptr;
    char* end = nullptr;
};

namespace {
// Before every object: the block it was cut from (null: from the heap on its own). Keeps the
// object at the alignment operator new promises.
struct alignas(ALIGN) AllocationHeader {
    ObjectArena::Block* block;
    size_t bytes;  // of the object, header excluded
};
constexpr size_t HEADER = sizeof(AllocationHeader);
static_assert(HEADER % ALIGN == 0);

void FreeBlock(ObjectArena::Block* block) {
    ZARVEL_UNPOISON(block, BLOCK_BYTES);
    block->~Block();
    ::operator delete(static_cast<void*>(block));
    --g_liveBlocks;
}
}  // namespace

ObjectArena::ObjectArena() : _outer(g_open) {
    g_open = this;
}

ObjectArena::~ObjectArena() {
    g_open = _outer;
    if (!_block) return;
    _block->filling = false;
    if (_block->live == 0) FreeBlock(_block);
}

size_t ObjectArena::LiveBlocks() {
    return g_liveBlocks;
}

void* ObjectArena::Take(size_t bytes) {
    if (!_block || static_cast<size_t>(_block->end - _block->cursor) < bytes) {
        // What is left of the old block stays unused: at most one object's worth.
        if (_block) {
            _block->filling = false;
            if (_block->live == 0) FreeBlock(_block);
        }
        void* memory = ::operator new(BLOCK_BYTES);
        ++g_liveBlocks;
        _block = new (memory) Block();
        _block->cursor = static_cast<char*>(memory) + RoundUp(sizeof(Block));
        _block->end = static_cast<char*>(memory) + BLOCK_BYTES;
        ZARVEL_POISON(_block->cursor, static_cast<size_t>(_block->end - _block->cursor));
    }
    char* memory = _block->cursor;
    _block->cursor += bytes;
    ++_block->live;
    ZARVEL_UNPOISON(memory, bytes);
    return memory;
}

void* ObjectArena::Allocate(size_t size) {
    const size_t bytes = HEADER + RoundUp(size);
    AllocationHeader* header;
    if (g_open && bytes <= MAX_IN_BLOCK) {
        header = static_cast<AllocationHeader*>(g_open->Take(bytes));
        header->block = g_open->_block;
    } else {
        header = static_cast<AllocationHeader*>(::operator new(HEADER + size));
        header->block = nullptr;
    }
    header->bytes = size;
    return reinterpret_cast<char*>(header) + HEADER;
}

void ObjectArena::Deallocate(void* memory) noexcept {
    if (!memory) return;
    auto* header = reinterpret_cast<AllocationHeader*>(static_cast<char*>(memory) - HEADER);
    Block* block = header->block;
    if (!block) {
        ::operator delete(static_cast<void*>(header));
        return;
    }
    // The bytes stay the block's until it goes; until then a read of them is reported.
    ZARVEL_POISON(header, HEADER + RoundUp(header->bytes));
    if (--block->live == 0 && !block->filling) FreeBlock(block);
}

}  // namespace zarvel
