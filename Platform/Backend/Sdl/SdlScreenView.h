#pragma once

#include <algorithm>

#include "Platform/Render/DrawList.h"

namespace zarvel {

// How the frame's world maps to the window: SDL pixels, origin at the top left, y down.
struct SdlScreenView {
    float centreX = 0.0f;
    float centreY = 0.0f;
    float pixelsPerUnit = 1.0f;
    float width = 1280.0f;
    float height = 720.0f;

    static SdlScreenView Of(const DrawList& list) {
        SdlScreenView v;
        v.width = static_cast<float>(std::max(list.screenWidth, 1));
        v.height = static_cast<float>(std::max(list.screenHeight, 1));
        v.centreX = list.camera.position.x;
        v.centreY = list.camera.position.y;
        const float size = list.camera.orthographicSize;
        v.pixelsPerUnit = size > 0.0f ? v.height / (2.0f * size) : 1.0f;
        return v;
    }
    float X(float worldX) const { return width * 0.5f + (worldX - centreX) * pixelsPerUnit; }
    float Y(float worldY) const { return height * 0.5f - (worldY - centreY) * pixelsPerUnit; }
    // UI items are in pixels with the origin at the bottom left.
    float UIY(float uiY) const { return height - uiY; }

    bool operator==(const SdlScreenView& o) const = default;
};

}  // namespace zarvel
