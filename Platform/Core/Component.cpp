/*
 * Forwards a component's enable switch and its routines to the running engine, which calls the
 * hooks and owns the scheduler. Changes and stops do nothing more when no engine runs.
 * StartRoutine needs one, and returns an empty handle if the component's object is missing or
 * inactive.
 */
#include "Platform/Core/Component.h"

#include "Platform/Core/Engine.h"

namespace zarvel {

void Component::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    if (Engine* engine = Engine::TryCurrent()) engine->OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _gameObject && _gameObject->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // An inactive component cannot run routines, as in its owner's lifecycle.
    if (!_gameObject || !_gameObject->activeInHierarchy()) return {};
    return Engine::Current().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Engine* engine = Engine::TryCurrent()) engine->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Engine* engine = Engine::TryCurrent()) engine->Routines().StopAllOf(this);
}

}  // namespace zarvel
