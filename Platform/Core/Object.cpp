#include "Platform/Core/Object.h"

#include "Platform/Core/Engine.h"

namespace {
int32_t g_nextInstanceID = 1;
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : _instanceID(g_nextInstanceID++),
      _name(std::move(name)),
      _control(std::make_shared<Control>()) {
    _control->ptr = this;
}

Object::~Object() {
    _control->ptr = nullptr;
}

void Object::Destroy(Object* object) {
    if (!object || object->_destroyRequested) return;
    if (Engine* engine = Engine::TryCurrent()) engine->RequestDestroy(object);
}
