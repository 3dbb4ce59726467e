#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Render/DrawList.h"

class Camera;
class Engine;
class GameObject;
class LineRenderer;

// Builds the frame's draw list from the scene: what the main camera sees (mesh renderers, line
// renderers and text labels of active objects, enabled components), then the UI on top.
//
// World items are ordered by their renderer's sortingOrder (lower first, so drawn underneath),
// and within one sorting order by hierarchy order: top-level objects in creation order, each
// object before its children, children in sibling order, an object's components in the order
// they were added. The order is total, so the same scene always gives the same list.
//
// One builder lives in each engine (Engine::Service). Once its arrays have grown to a scene's
// size, building a frame allocates nothing.
class DrawListBuilder {
public:
    // How many straight pieces a line with a varying width is cut into at least, so the width
    // curve shows along a two-point line.
    static constexpr int WIDTH_SAMPLES = 8;
    static constexpr int DEFAULT_SCREEN_WIDTH = 1280;
    static constexpr int DEFAULT_SCREEN_HEIGHT = 720;

    using Presenter = std::function<void(const DrawList&)>;

    // Builds the list into LastFrame() after every frame's LateUpdate (through the engine's
    // draw hook), then hands it to `present` (a backend), if any.
    static void Install(Engine& engine, Presenter present = {});
    static DrawListBuilder& Of(Engine& engine);

    // The screen the list is built for; sizes below 1 are taken as 1.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return _screenWidth; }
    int ScreenHeight() const { return _screenHeight; }

    // The list of the last frame built through the hook (empty before the first).
    const DrawList& LastFrame() const { return _lastFrame; }
    bool HasFrame() const { return _frames > 0; }

    // Fills `list` from the engine's scene as it is now.
    void Build(Engine& engine, DrawList& list);

private:
    struct SortEntry {
        int order;
        uint32_t sequence;
        DrawItem item;
    };

    void Visit(const GameObject& object, Vector2 parentScale, DrawList& list);
    void AddLine(const LineRenderer& line, DrawList& list);
    static Camera* FindMainCamera(const Engine& engine);

    int _screenWidth = DEFAULT_SCREEN_WIDTH;
    int _screenHeight = DEFAULT_SCREEN_HEIGHT;
    DrawList _lastFrame;
    int64_t _frames = 0;
    std::vector<SortEntry> _entries;
    uint32_t _sequence = 0;
};

// Where a world point lands on the list's screen (pixels, origin bottom left); the screen
// centre when the list has no camera.
Vector2 WorldToScreen(const DrawList& list, const Vector3& world);
