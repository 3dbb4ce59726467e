/*
 * Keeps the joined popups in joining order and answers key handling questions by calling each
 * one's isShowing at that moment. No showing state is stored, so nothing has to be kept in step
 * when a popup opens or closes.
 */
#include "Platform/UI/PopupRegistry.h"

#include "Platform/Core/Engine.h"

namespace zarvel {

PopupRegistry& PopupRegistry::Current() {
    return Engine::Current().Service<PopupRegistry>();
}

PopupRegistry& PopupRegistry::Of(Engine& engine) {
    return engine.Service<PopupRegistry>();
}

int PopupRegistry::Join(Popup popup) {
    // Ids start at 1 and are not reused, which leaves 0 free to mean "not joined".
    _entries.push_back({_nextId, std::move(popup)});
    return _nextId++;
}

void PopupRegistry::Leave(int id) {
    std::erase_if(_entries, [id](const Entry& e) { return e.id == id; });
}

// The >= lets a later entry win among equal orders. The pointer leads into _entries, so a Join or
// Leave may invalidate it.
const PopupRegistry::Popup* PopupRegistry::Topmost() const {
    const Popup* top = nullptr;
    for (const Entry& e : _entries)
        if (e.popup.isShowing && e.popup.isShowing() && (!top || e.popup.order >= top->order))
            top = &e.popup;
    return top;
}

bool PopupRegistry::AnyModalShowing() const {
    // An entry with an empty isShowing counts as not showing, and the check also avoids calling an
    // empty function.
    for (const Entry& e : _entries)
        if (e.popup.modal && e.popup.isShowing && e.popup.isShowing()) return true;
    return false;
}

bool PopupRegistry::PassesPauseKeys() const {
    for (const Entry& e : _entries)
        if (!e.popup.passesPauseKeys && e.popup.isShowing && e.popup.isShowing()) return false;
    return true;
}

bool PopupRegistry::KeysTaken() const {
    const Popup* top = Topmost();
    return top && top->takesKeys;
}

bool PopupRegistry::CloseTopmost() {
    const Popup* top = Topmost();
    // A modal popup on top blocks the key; the search does not go on to a closable popup beneath
    // it.
    if (!top || top->modal || !top->close) return false;
    // A copy: closing may make a popup leave the registry.
    const std::function<void()> close = top->close;
    close();
    return true;
}

}  // namespace zarvel
