#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace zarvel {

// Every live object has a slot in one table for the whole process; a Ref keeps the slot's place
// and the generation the slot had when the object took it. Destroying the object bumps the
// generation, so every Ref to it reads null from then on, even once the slot holds another
// object. One table (not one per engine) because Refs outlive engines: a static Instance of the
// last run must read null in the next, never the object that took its slot there. The game is
// single-threaded, as the objects' own state is.
struct ObjectHandle {
    // The slot's byte offset in the table (its index times the slot size: one instruction less
    // on every Get than an index). 0: no object, since the first slot never holds one.
    uint32_t offset = 0;
    uint32_t generation = 0;
};

class Object;

namespace ObjectSlots {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
    uint32_t nextFree = 0;
};
// Points at a static empty first slot until the first object is made, so a Ref made before any
// object (a static one) resolves without a check of the table's size.
extern Slot* table;

inline Object* Resolve(ObjectHandle handle) {
    const Slot& slot =
        *reinterpret_cast<const Slot*>(reinterpret_cast<const char*>(table) + handle.offset);
    return slot.generation == handle.generation ? slot.object : nullptr;
}
// Slots holding an object, and slots the table has room for (for tests and benchmarks).
size_t LiveCount();
size_t Capacity();
}  // namespace ObjectSlots

// Base of everything the engine can name and destroy: scene objects, components and assets.
class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int32_t GetInstanceID() const { return _instanceID; }
    const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // True once Destroy was asked for (the object lives on until the end of the frame).
    bool IsDestroyRequested() const { return _destroyRequested; }

    ObjectHandle Handle() const { return _handle; }

    // Deferred for scene objects and components (end of frame); assets owned by the asset store
    // are released at once.
    static void Destroy(Object* object);

protected:
    friend class Engine;
    bool _destroyRequested = false;

private:
    int32_t _instanceID;
    ObjectHandle _handle;
    std::string _name;
};

// Weak handle that reads as null once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) _handle = static_cast<const Object*>(target)->Handle();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _handle(other.Handle()) {}

    T* Get() const { return static_cast<T*>(ObjectSlots::Resolve(_handle)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset() { _handle = {}; }
    ObjectHandle Handle() const { return _handle; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    ObjectHandle _handle;
};

}  // namespace zarvel
