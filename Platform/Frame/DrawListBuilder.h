#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Render/DrawList.h"
#include "Platform/Render/FrameTarget.h"

namespace zarvel {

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
//
// A frame is built only when something consumes it: a presenter (the window, a screenshot), or
// the whole-frame record that LastFrame keeps (a frame dump, tests: the default). A run with
// neither builds nothing; the main camera is still given the screen size every frame, so touch
// conversions and the camera's limits are the same either way. Built for a presenter alone, the
// list leaves out labels and lines that show no pixel on the screen (the tiles all stay: the
// window's tile layer keeps the map beyond the screen for pans).
class DrawListBuilder {
public:
    // How many straight pieces a line with a varying width is cut into at least, so the width
    // curve shows along a two-point line.
    static constexpr int WIDTH_SAMPLES = 8;
    static constexpr int DEFAULT_SCREEN_WIDTH = FrameTarget{}.width;
    static constexpr int DEFAULT_SCREEN_HEIGHT = FrameTarget{}.height;

    using Presenter = std::function<void(const DrawList&)>;

    // Builds the list into LastFrame() after every frame's LateUpdate (through the engine's
    // draw hook), then hands it to `present` (a backend), if any.
    static void Install(Engine& engine, Presenter present = {});
    static DrawListBuilder& Of(Engine& engine);

    // Whether every frame's whole list is kept in LastFrame (default true). Off, frames are built
    // only for a presenter, without what is off the screen.
    void SetKeepWholeFrames(bool keep) {
        _keepWholeFrames = keep;
        Publish();
    }
    bool KeepsWholeFrames() const { return _keepWholeFrames; }
    // Whether frames are built at all: for a presenter or for the whole-frame record.
    bool BuildsFrames() const { return _presenting || _keepWholeFrames; }

    // The screen the list is built for; sizes below 1 are taken as 1.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return _screenWidth; }
    int ScreenHeight() const { return _screenHeight; }

    // The list of the last frame built through the hook (empty before the first).
    const DrawList& LastFrame() const { return _lastFrame; }
    bool HasFrame() const { return _frames > 0; }

    // Fills `list` from the engine's scene as it is now; `visibleOnly` leaves out the labels and
    // lines that would show nothing on the list's screen.
    void Build(Engine& engine, DrawList& list, bool visibleOnly = false);

    // The camera the list is drawn from: the first enabled Camera of the first active object
    // tagged "MainCamera" (objects in creation order, an object's components in order); null
    // when there is none. Looks only at the engine's cameras.
    static Camera* FindMainCamera(Engine& engine);

private:
    struct SortEntry {
        int order;
        uint32_t sequence;
        DrawItem item;
    };
    // The list's screen as the window maps it, for leaving out what would show nothing.
    struct ScreenBox {
        bool active = false;
        float centreX = 0.0f, centreY = 0.0f, pixelsPerUnit = 1.0f, width = 1.0f, height = 1.0f;
        float X(float x) const { return width * 0.5f + (x - centreX) * pixelsPerUnit; }
        float Y(float y) const { return height * 0.5f - (y - centreY) * pixelsPerUnit; }
        // Whether a box of `reach` pixels around a screen point misses the screen.
        bool Misses(float minX, float maxX, float minY, float maxY, float reach) const;
    };

    void Visit(const GameObject& object, Vector2 parentScale, DrawList& list);
    void AddLine(const LineRenderer& line, DrawList& list);
    void SortEntries();
    // Keeps the engine's FrameTarget in step with the builder.
    void Publish();

    FrameTarget* _target = nullptr;  // the engine's, made with the builder
    bool _keepWholeFrames = true;
    bool _presenting = false;
    ScreenBox _box;
    std::vector<SortEntry> _sorted;     // scratch of the sort by sorting order
    std::vector<int> _orders;           // scratch: the distinct sorting orders, ascending
    std::vector<uint32_t> _orderStart;  // scratch: where each order's items begin

    int _screenWidth = DEFAULT_SCREEN_WIDTH;
    int _screenHeight = DEFAULT_SCREEN_HEIGHT;
    DrawList _lastFrame;
    int64_t _frames = 0;
    std::vector<SortEntry> _entries;
    uint32_t _sequence = 0;
    bool _translated = false;  // a language other than the source runs this frame
};

// Where a world point lands on the list's screen (pixels, origin bottom left); the screen
// centre when the list has no camera.
Vector2 WorldToScreen(const DrawList& list, const Vector3& world);

}  // namespace zarvel
