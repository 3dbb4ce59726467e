#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zarvel {

class Engine;

// The popups a scene can show, asked rather than told: each popup joins once (when it starts)
// with a question "am I showing?" and, when a key may close it, a way to close it. The keyboard
// asks this registry which popup is on top (Escape closes it) and whether any popup shows (then
// Escape and Space do not pause). A modal popup (the consent popup, the result popup) closes only
// through its own buttons and keeps every pause key away while it shows. The HUD's panels are not
// popups. A pause overlay joins with passesPauseKeys and close = resume.
class PopupRegistry {
public:
    struct Popup {
        std::string name;
        // Higher is drawn above (a canvas' sortingOrder); among equals, the one that joined last.
        int order = 0;
        bool modal = false;
        // The pause itself (a pause overlay): Escape and Space still pause and resume under it.
        bool passesPauseKeys = false;
        std::function<bool()> isShowing;
        std::function<void()> close;  // empty for modal popups
        // A panel moved through by keys (Tab, the arrows, Enter): while it is on top the map
        // leaves those keys to it.
        bool takesKeys = false;
    };

    // The current engine's registry (made on first use).
    static PopupRegistry& Current();
    static PopupRegistry& Of(Engine& engine);

    // Returns an id for Leave.
    int Join(Popup popup);
    void Leave(int id);

    // The showing popup drawn on top, or null.
    const Popup* Topmost() const;
    bool AnyShowing() const { return Topmost() != nullptr; }
    bool AnyModalShowing() const;
    // No popup shows but ones that let the pause keys through.
    bool PassesPauseKeys() const;
    // The topmost showing popup moves by keys: Tab, the arrows and Enter are its own.
    bool KeysTaken() const;
    // Escape: closes the topmost popup when a key may close it. False when nothing was closed (no
    // popup, or a modal one on top).
    bool CloseTopmost();

private:
    struct Entry {
        int id;
        Popup popup;
    };
    std::vector<Entry> _entries;
    int _nextId = 1;
};

}  // namespace zarvel
