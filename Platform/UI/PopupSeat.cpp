/*
 * Holds one popup's registration id, with 0 meaning not joined, so that joining and leaving can be
 * repeated.
 */
#include "Platform/UI/PopupSeat.h"

#include <utility>

#include "Platform/Core/Engine.h"

namespace zarvel {

void PopupSeat::Join(PopupRegistry::Popup popup) {
    // Gives up an earlier seat first, or its entry would stay behind with no id to remove it.
    Leave();
    // Copied before popup is moved from below.
    _name = popup.name;
    _id = PopupRegistry::Current().Join(std::move(popup));
}

void PopupSeat::Leave() {
    if (_id == 0) return;
    if (PopupRegistry* popups = Engine::Current().FindService<PopupRegistry>()) popups->Leave(_id);
    _id = 0;
}

bool PopupSeat::IsTopmost() const {
    if (_id == 0) return false;
    const PopupRegistry::Popup* top = PopupRegistry::Current().Topmost();
    // Matched by name, since the Popup that Topmost returns carries no id.
    return top && top->name == _name;
}

}  // namespace zarvel
