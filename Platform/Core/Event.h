#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "Platform/Core/Object.h"

namespace zarvel {

// A list of handlers called synchronously, in subscription order. A handler may name the object
// that owns it: once that object is destroyed the handler is dropped and never called, so a
// listener that forgets to unsubscribe cannot be called after it is gone. Handlers added during
// an Invoke are first called by the next one; handlers removed during an Invoke are skipped.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for RemoveListener (never 0).
    int AddListener(Handler handler, const Object* owner = nullptr) {
        Entry e;
        e.id = _nextId++;
        e.handler = std::move(handler);
        if (owner) {
            e.owner = owner->Handle();
            e.owned = true;
        }
        _entries.push_back(std::move(e));
        return _entries.back().id;
    }
    void RemoveListener(int id) {
        for (auto& e : _entries)
            if (e.id == id) e.removed = true;
        if (_invoking == 0) Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : _entries)
            e.removed = true;
        if (_invoking == 0) Compact();
    }
    // Live handlers (owners still alive, not removed).
    int ListenerCount() const {
        int n = 0;
        for (const auto& e : _entries)
            if (e.Live()) ++n;
        return n;
    }

    void Invoke(Args... args) {
        ++_invoking;
        const size_t count = _entries.size();  // added during this call wait for the next
        for (size_t i = 0; i < count; ++i) {
            if (!_entries[i].Live()) continue;
            Handler h = _entries[i].handler;  // a copy: the handler may remove itself
            h(args...);
        }
        if (--_invoking == 0) Compact();
    }

private:
    struct Entry {
        int id = 0;
        Handler handler;
        ObjectHandle owner;
        bool owned = false;
        bool removed = false;
        bool Live() const { return !removed && (!owned || ObjectSlots::Resolve(owner)); }
    };
    void Compact() {
        std::erase_if(_entries, [](const Entry& e) { return !e.Live(); });
    }
    std::vector<Entry> _entries;
    int _nextId = 1;
    int _invoking = 0;
};

}  // namespace zarvel
