#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarvel {

// Memory for routine coroutine frames, one pool per engine. Frames come in a few sizes and are
// made and ended by the thousand each second (a tile's label count restarts on every troop
// change), so each size class keeps a free list (the frame just ended is the next one handed
// out) and cuts new frames from large blocks, packed together rather than spread over the
// heap. A frame may outlive its engine (a Routine made and never started), so the pool's
// memory goes only when the engine has released it and its last frame is gone.
class RoutineFramePool {
public:
    // Frame memory from the current engine's pool, or from the heap without an engine.
    static void* Allocate(size_t size);
    static void Deallocate(void* frame) noexcept;

    // The engine's handle on its pool; releasing it frees the pool once no frame is left.
    class Owner {
    public:
        Owner();
        ~Owner();
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;
        RoutineFramePool& Pool() { return *_pool; }

    private:
        RoutineFramePool* _pool;
    };

private:
    // Frames up to MAX_POOLED bytes are pooled, in classes GRANULE bytes apart.
    static constexpr size_t GRANULE = 32;
    static constexpr size_t MAX_POOLED = 1024;
    static constexpr size_t CLASSES = MAX_POOLED / GRANULE;
    static constexpr size_t BLOCK_BYTES = 64 * 1024;

    struct FreeFrame {
        FreeFrame* next;
    };

    RoutineFramePool() = default;
    ~RoutineFramePool();
    void* Take(size_t sizeClass);
    void Give(void* memory, size_t sizeClass) noexcept;

    FreeFrame* _free[CLASSES] = {};
    char* _blockCursor = nullptr;  // where the next new frame of any class is cut
    char* _blockEnd = nullptr;
    std::vector<void*> _blocks;
    size_t _liveFrames = 0;
    bool _released = false;
};

}  // namespace zarvel
