#pragma once

#include <string>

#include "Platform/UI/PopupRegistry.h"

namespace zarvel {

// A popup's place in the running scene's PopupRegistry: taken in Start, given up in OnDestroy.
class PopupSeat {
public:
    void Join(PopupRegistry::Popup popup);
    // Safe when never joined, twice, or once the registry has gone with its engine.
    void Leave();
    // This popup is the showing one drawn on top: the keys are its own.
    bool IsTopmost() const;

private:
    int _id = 0;
    std::string _name;
};

}  // namespace zarvel
