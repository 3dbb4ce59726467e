#pragma once

#include "Platform/Core/Engine.h"
#include "Platform/Math/Vector2.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

// A canvas at the reference size (one unit a pixel) and elements placed by their centres.
struct UIWorld {
    TestWorld world;
    GameObject* canvas = nullptr;

    explicit UIWorld(bool withCanvas = true) {
        if (withCanvas) MakeCanvas();
    }
    void MakeCanvas() {
        canvas = world.Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // An element centred at a point of the canvas (canvas units from its lower-left corner).
    GameObject* Element(const char* name, Vector2 center, Vector2 size,
                        GameObject* parent = nullptr) {
        GameObject* go = world.Create(name, parent ? parent : canvas);
        auto* rt = go->AddComponent<RectTransform>();
        // Anchored at the parent's lower-left corner so positions read as canvas points.
        rt->anchorMin = rt->anchorMax = {0.0f, 0.0f};
        rt->anchoredPosition = center;
        rt->sizeDelta = size;
        if (parent) {
            const Rect p = RectTransform::RectOf(parent);
            rt->anchoredPosition = center - p.min;
        }
        return go;
    }
    void Touch(int finger, Vector2 at, TouchPhase phase) {
        zarvel::Touch t;
        t.fingerId = finger;
        t.position = at;
        t.phase = phase;
        world.QueueTouches({t});
        world.Step();
    }
};

}  // namespace zarvel
