#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Math/Color.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"

namespace zarvel {

class Material;
class Texture2D;

// What one frame shows, in drawing order: the world as the main camera sees it, then the UI on
// top. Backends draw this list and nothing else, so a window, a screenshot and a headless frame
// dump show the same thing. Items point at data that lives until the end of the frame (the
// components' own strings and textures); a backend must not keep them across frames.
//
// Coordinates: world items are in world units (the camera section says how they map to the
// screen); UI items are in screen pixels with the origin at the bottom left, as touches are.
struct DrawCameraView {
    bool found = false;             // false: no active main camera, so only the UI is drawn
    Vector3 position;               // the centre of the view
    float orthographicSize = 5.0f;  // half the view's height in world units
    Color backgroundColor;
};

enum class DrawItemKind : uint8_t { Mesh, Line, Text, UIRect, UIText };

enum class MeshShape : uint8_t { Hexagon, Quad, Circle };

// A filled mesh (a hex tile) at its object's world transform.
struct DrawMesh {
    MeshShape shape = MeshShape::Hexagon;
    Vector3 position;           // world
    Vector2 scale{1.0f, 1.0f};  // the object's local scale × its parents'
    float size = 1.0f;          // radius of hexagon or circle, half side of the quad
    Color color;                // the renderer's "_Color" override, else the material's
    const Material* material = nullptr;
    int objectId = 0;  // instance ID of the renderer's object
    int sortingOrder = 0;
};

// A strip through world points; points and widths sit in the list's shared pools.
struct DrawLine {
    uint32_t firstPoint = 0;  // index into DrawList::linePoints / lineWidths
    uint32_t pointCount = 0;
    Color color;                         // the material's "_Color"
    const Texture2D* texture = nullptr;  // the material's "_MainTex"; null draws flat colour
    Vector2 textureOffset;
    Vector2 textureScale{1.0f, 1.0f};
    bool stretchTexture = true;  // the texture spans the whole line once (else tiled)
    int objectId = 0;
    // Texture coordinate along the line: u = s × textureScale.x + textureOffset.x, s running
    // from 0 at the first point to 1 at the last (stretched) or per line width of length
    // (tiled); v runs 0..1 across. Repeat: u wraps to its fractional part (the flow shader);
    // otherwise the texture's own wrap mode applies.
    bool repeatTexture = false;
    int sortingOrder = 0;
    // Drawn beneath the line, edgeWidth world units wider on each side; alpha 0: no edge.
    Color edgeColor = Color::Clear();
    float edgeWidth = 0.0f;
};

enum class TextAlign : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Text: in the world (centred on its position, size in world units) or in a UI rectangle.
struct DrawText {
    const std::string* text = nullptr;
    Vector3 position;  // world: the centre; UI: unused (see rect)
    Vector2 rectMin;   // UI only: the text's rectangle in screen pixels
    Vector2 rectMax;
    float fontSize = 1.0f;  // world units, or pixels for UI text
    Color color;
    TextAlign align = TextAlign::MiddleCenter;
    bool richText = true;
    bool wrap = false;
    bool bold = false;
    // An outline or drop shadow in this colour so the text reads on any background; alpha 0: none.
    Color outlineColor = Color::Clear();
    bool shadow = false;  // false: an outline; true: a shadow offset down and right
    int objectId = 0;
    int sortingOrder = 0;  // world text only
};

// A UI rectangle: flat colour or sprite, rounded corners, a fill amount for bars.
struct DrawRect {
    Vector2 rectMin;  // screen pixels
    Vector2 rectMax;
    Color color;  // tint, canvas-group opacity already multiplied into alpha
    const Texture2D* sprite = nullptr;
    float cornerRadius = 0.0f;  // pixels
    // Horizontal fill from the left: 1 draws all of it, 0.25 the left quarter.
    float fillAmount = 1.0f;
    int objectId = 0;
};

struct DrawItem {
    DrawItemKind kind = DrawItemKind::Mesh;
    uint32_t index = 0;  // into the array of its kind
};

struct DrawList {
    int screenWidth = 1280;
    int screenHeight = 720;
    DrawCameraView camera;

    // Drawing order, back to front: world items sorted by sorting order, then hierarchy order;
    // UI items after every world item, in hierarchy order.
    std::vector<DrawItem> items;
    std::vector<DrawMesh> meshes;
    std::vector<DrawLine> lines;
    std::vector<DrawText> texts;
    std::vector<DrawRect> rects;
    std::vector<Vector3> linePoints;
    std::vector<float> lineWidths;

    // Empties the list but keeps its memory, so a warmed-up frame allocates nothing.
    void Clear() {
        items.clear();
        meshes.clear();
        lines.clear();
        texts.clear();
        rects.clear();
        linePoints.clear();
        lineWidths.clear();
        camera = DrawCameraView{};
    }
};

}  // namespace zarvel
