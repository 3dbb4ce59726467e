#include "Platform/Core/Object.h"

#include "Platform/Core/Engine.h"

namespace {
// An object made outside any engine (a value on the stack of a tool or test) has ID 0.
int32_t NextID() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->NextInstanceID() : 0;
}
}  // namespace

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : _instanceID(NextID()), _name(std::move(name)), _control(std::make_shared<Control>()) {
    _control->ptr = this;
}

Object::~Object() {
    _control->ptr = nullptr;
}

void Object::Destroy(Object* object) {
    if (!object || object->_destroyRequested) return;
    if (Engine* engine = Engine::TryCurrent()) engine->RequestDestroy(object);
}
