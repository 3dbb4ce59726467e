#include "Platform/Routines/RoutineFramePool.h"

#include <new>

#include "Platform/Core/AsanPoison.h"
#include "Platform/Core/Engine.h"

namespace zarvel {

namespace {
// Every frame starts after a header naming its pool (null: from the heap) and its size class;
// the header keeps the frame at the alignment operator new promises.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) FrameHeader {
    RoutineFramePool* pool;
    size_t sizeClass;
};
constexpr size_t HEADER = sizeof(FrameHeader);
}  // namespace

RoutineFramePool::Owner::Owner() : _pool(new RoutineFramePool()) {}

RoutineFramePool::Owner::~Owner() {
    _pool->_released = true;
    if (_pool->_liveFrames == 0) delete _pool;
}

RoutineFramePool::~RoutineFramePool() {
    for (void* block : _blocks) {
        ZARVEL_UNPOISON(block, BLOCK_BYTES);
        ::operator delete(block);
    }
}

void* RoutineFramePool::Allocate(size_t size) {
    const size_t total = size + HEADER;
    Engine* engine = Engine::TryCurrent();
    FrameHeader* header;
    if (engine && total <= MAX_POOLED) {
        RoutineFramePool& pool = engine->Routines().FramePool();
        const size_t sizeClass = (total + GRANULE - 1) / GRANULE - 1;
        header = static_cast<FrameHeader*>(pool.Take(sizeClass));
        header->pool = &pool;
        header->sizeClass = sizeClass;
    } else {
        header = static_cast<FrameHeader*>(::operator new(total));
        header->pool = nullptr;
        header->sizeClass = 0;
    }
    return reinterpret_cast<char*>(header) + HEADER;
}

void RoutineFramePool::Deallocate(void* frame) noexcept {
    auto* header = reinterpret_cast<FrameHeader*>(static_cast<char*>(frame) - HEADER);
    RoutineFramePool* pool = header->pool;
    if (!pool) {
        ::operator delete(header);
        return;
    }
    pool->Give(header, header->sizeClass);
    if (pool->_released && pool->_liveFrames == 0) delete pool;
}

void* RoutineFramePool::Take(size_t sizeClass) {
    ++_liveFrames;
    const size_t bytes = (sizeClass + 1) * GRANULE;
    if (FreeFrame* f = _free[sizeClass]) {
        // Ended frames stay poisoned under the address sanitizer but for their list link.
        _free[sizeClass] = f->next;
        ZARVEL_UNPOISON(f, bytes);
        return f;
    }
    if (static_cast<size_t>(_blockEnd - _blockCursor) < bytes) {
        // The rest of the old block is left unused: at most one frame's worth.
        _blocks.reserve(_blocks.size() + 1);
        _blockCursor = static_cast<char*>(::operator new(BLOCK_BYTES));
        _blockEnd = _blockCursor + BLOCK_BYTES;
        _blocks.push_back(_blockCursor);
    }
    void* memory = _blockCursor;
    _blockCursor += bytes;
    return memory;
}

void RoutineFramePool::Give(void* memory, size_t sizeClass) noexcept {
    auto* f = static_cast<FreeFrame*>(memory);
    f->next = _free[sizeClass];
    _free[sizeClass] = f;
    ZARVEL_POISON(reinterpret_cast<char*>(f) + sizeof(FreeFrame),
                  (sizeClass + 1) * GRANULE - sizeof(FreeFrame));
    --_liveFrames;
}

}  // namespace zarvel
