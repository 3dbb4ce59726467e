#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Core/Object.h"
#include "Platform/Math/Vector2.h"
#include "Platform/UI/Rect.h"

namespace zarvel {

class Button;
class Canvas;
class Engine;
class GameObject;
struct DrawList;

// The engine's UI service: the enabled canvases, the screen they scale to, and the frame's touch
// pass. Once a frame (from the first canvas updated), when there are touches, it rebuilds the
// layouts, finds what each touch lands on, presses buttons under fingers that went down and
// clicks those a finger is lifted inside. Input::IsPointerOverUI asks it whether a finger is over a
// raycast target, so a touch on the UI never reaches the map.
class UISystem {
public:
    static constexpr int DEFAULT_WIDTH = 1280;
    static constexpr int DEFAULT_HEIGHT = 720;

    // The current engine's UI (made on first use), or null when none was made.
    static UISystem& Current();
    static UISystem* Find();

    // The screen the canvases scale to: the frame's draw list's, taken at each draw and, from
    // the draw list builder, at each touch pass.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return _screenWidth; }
    int ScreenHeight() const { return _screenHeight; }

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);

    // Once a frame (later calls in the same frame do nothing).
    void ProcessInput();
    // Whether the finger's touch of this frame is over a raycast target; a negative id asks about
    // the first touch of the frame (the default pointer).
    bool IsPointerOverUI(int fingerId);
    // Whether a screen point is over a raycast target (the wheel and the hover ask).
    bool IsPointOverUI(Vector2 screenPoint);
    // The button the mouse hovers over, or null.
    Button* Hovered() const;
    // The topmost raycast target at a screen point, or null: the last one drawn whose rectangle
    // holds the point, under no canvas group that lets touches through.
    GameObject* Raycast(Vector2 screenPoint);
    // Screen rectangles (pixels, origin at the bottom left) of every visible raycast target: the
    // panels and buttons that would swallow a touch on the map.
    std::vector<Rect> BlockingRects();
    // The button a touch on an object goes to: the nearest enabled one at or above it.
    static Button* ButtonFor(GameObject* hit);

    // The screen centre of the active UI object of that name under a canvas (the first in
    // drawing order), or nothing: where a scripted or recorded tap on a named button lands.
    std::optional<Vector2> ScreenPointOf(const std::string& name);
    // The first active UI object of that name that can be seen and touched (its canvas groups
    // neither transparent nor letting touches through), and whether an active one that cannot
    // was passed over: a script refuses to tap a hidden panel's button.
    struct Element {
        std::optional<Vector2> at;  // screen pixels of the usable one
        bool hidden = false;        // an active one exists but is transparent or untouchable
    };
    Element FindElement(const std::string& name);

    // One pass over every layout, outermost first (the draw's, once a frame).
    void UpdateLayouts();
    // Passes until no layout moves anything (at most MAX_LAYOUT_PASSES); true when one did.
    bool SettleLayouts();
    static constexpr int MAX_LAYOUT_PASSES = 8;
    // Adds the UI items of every canvas to the list, after what it holds.
    void Collect(DrawList& list);

private:
    struct Hit {
        int fingerId = 0;
        Ref<GameObject> target;
    };
    struct Pointer {
        int fingerId = 0;
        Ref<Button> pressed;
    };
    void InstallQuery();
    void SyncScreen();
    void UpdateLayoutsForInput();
    void EnsureHits();
    const std::vector<Canvas*>& SortedRoots();
    GameObject* HitOf(int fingerId) const;
    void Release(Pointer& pointer);
    void UpdateHover(Engine& engine);

    int _screenWidth = DEFAULT_WIDTH;
    int _screenHeight = DEFAULT_HEIGHT;
    bool _queryInstalled = false;
    std::vector<Canvas*> _canvases;  // order of enabling
    std::vector<Canvas*> _sorted;    // scratch: root canvases in drawing order
    int64_t _hitsFrame = -1;
    int64_t _inputFrame = -1;
    std::vector<Hit> _hits;
    std::vector<Pointer> _pointers;
    std::vector<Ref<Button>> _clicks;  // scratch
    Ref<Button> _hovered;
};

}  // namespace zarvel
