#include "Platform/Core/Object.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Platform/Core/Engine.h"

namespace zarvel {

namespace {
// An object made outside any engine (a value on the stack of a tool or test) has ID 0.
int32_t NextID() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->NextInstanceID() : 0;
}

// The table is never freed: objects with static storage may die after everything else.
ObjectSlots::Slot g_first[1];
uint32_t g_capacity = 1;
uint32_t g_made = 1;      // slots handed out at least once, the empty first one included
uint32_t g_freeHead = 0;  // the most recently released slot (0: none)
size_t g_live = 0;

void Grow() {
    // Offsets are 32 bits: room for 268 million objects at once.
    if (g_capacity > UINT32_MAX / sizeof(ObjectSlots::Slot) / 2) {
        std::fputs("zarvel: too many objects at once\n", stderr);
        std::abort();
    }
    const uint32_t capacity = std::max<uint32_t>(1024, g_capacity * 2);
    auto* grown = new ObjectSlots::Slot[capacity];
    std::copy(ObjectSlots::table, ObjectSlots::table + g_made, grown);
    if (ObjectSlots::table != g_first) delete[] ObjectSlots::table;
    ObjectSlots::table = grown;
    g_capacity = capacity;
}

ObjectHandle Acquire(Object* object) {
    uint32_t index;
    if (g_freeHead != 0) {
        index = g_freeHead;
        g_freeHead = ObjectSlots::table[index].nextFree;
    } else {
        if (g_made == g_capacity) Grow();
        index = g_made++;
    }
    ObjectSlots::Slot& slot = ObjectSlots::table[index];
    slot.object = object;
    ++g_live;
    return {static_cast<uint32_t>(index * sizeof(ObjectSlots::Slot)), slot.generation};
}

void Release(ObjectHandle handle) {
    const uint32_t index = handle.offset / sizeof(ObjectSlots::Slot);
    ObjectSlots::Slot& slot = ObjectSlots::table[index];
    slot.object = nullptr;
    --g_live;
    // A slot whose generation comes round again is retired: its first object's Refs would
    // match the next one.
    if (++slot.generation == 0) return;
    slot.nextFree = g_freeHead;
    g_freeHead = index;
}
}  // namespace

ObjectSlots::Slot* ObjectSlots::table = g_first;

size_t ObjectSlots::LiveCount() {
    return g_live;
}

size_t ObjectSlots::Capacity() {
    return g_capacity;
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : _instanceID(NextID()), _handle(Acquire(this)), _name(std::move(name)) {}

Object::~Object() {
    Release(_handle);
}

void Object::Destroy(Object* object) {
    if (!object || object->_destroyRequested) return;
    if (Engine* engine = Engine::TryCurrent()) engine->RequestDestroy(object);
}

}  // namespace zarvel
