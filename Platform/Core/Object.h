#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

// Base of everything the engine can name and destroy: scene objects, components and assets.
class Object {
public:
    // Shared between an object and every Ref to it; the pointer is cleared when the object dies,
    // so a Ref reads null instead of dangling.
    struct Control {
        Object* ptr = nullptr;
    };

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

    const std::shared_ptr<Control>& ControlBlock() const { return _control; }

    // Deferred for scene objects and components (end of frame); assets owned by the asset store
    // are released at once.
    static void Destroy(Object* object);

protected:
    friend class Engine;
    bool _destroyRequested = false;

private:
    int32_t _instanceID;
    std::string _name;
    std::shared_ptr<Control> _control;
};

// Weak handle that reads as null once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) _control = static_cast<const Object*>(target)->ControlBlock();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return _control && _control->ptr ? static_cast<T*>(_control->ptr) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset() { _control.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    std::shared_ptr<Object::Control> _control;
};
