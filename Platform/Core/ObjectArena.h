#pragma once

#include <cstddef>
#include <cstdint>

namespace zarvel {

// Memory for the scene objects and components of one scene load. They are cut one after
// another from large blocks, so a tile's object and its components sit next to each other and
// the tiles follow in the file's order: the frame's sweeps over them (the Update pass, the
// label pass, the draw list) then read neighbouring lines instead of wherever the heap put
// each one. An arena is open while it exists (the innermost one, when a load happens inside
// another); outside any, every object is a heap allocation of its own, as before.
//
// Freed objects do not give their memory back one by one: a block goes back to the heap when
// its last object is destroyed and no load fills it any more (a scene's objects mostly go
// together, when the next scene replaces it). Under AddressSanitizer a destroyed object's bytes
// are poisoned at once, so a pointer kept past the destroy is still caught.
class ObjectArena {
public:
    ObjectArena();
    ~ObjectArena();
    ObjectArena(const ObjectArena&) = delete;
    ObjectArena& operator=(const ObjectArena&) = delete;

    // What GameObject and Component use as their operator new and delete.
    static void* Allocate(size_t size);
    static void Deallocate(void* memory) noexcept;

    // Blocks holding objects now, across every arena (for tests and benchmarks).
    static size_t LiveBlocks();

    struct Block;  // defined in the .cpp

private:
    void* Take(size_t bytes);

    Block* _block = nullptr;  // the block being filled
    ObjectArena* _outer = nullptr;
};

}  // namespace zarvel
