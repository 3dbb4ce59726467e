#pragma once

#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Math/AnimationCurve.h"
#include "Platform/Math/Gradient.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Render/Material.h"

namespace zarvel {

template <class T>
class FieldTable;

// A strip through its positions, drawn with a material. Along the line (0 at the first point, 1
// at the last) the width is widthCurve × widthMultiplier and the colour comes from colorGradient.
class LineRenderer : public Component {
public:
    LineRenderer() : Component(ComponentKind::LineRenderer) {}
    // Stretch: the texture spans the whole line once; Tile: it repeats once per world unit of
    // length, scaled by the line's width.
    enum class TextureMode { Stretch, Tile };

    std::vector<Vector3> positions;
    AnimationCurve widthCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    float widthMultiplier = 1.0f;
    Gradient colorGradient;
    Ref<Material> material;
    // World positions, or offsets from the object's position.
    bool useWorldSpace = true;
    TextureMode textureMode = TextureMode::Stretch;
    // Lines are flat overlays on the map: no shadows, no light probes.
    bool castShadows = false;
    bool receiveShadows = false;
    bool useLightProbes = false;
    int sortingOrder = 5;
    // A dark edge on both sides, so the line reads on a ground of its own colour; edgeWidth is
    // in world units per side (0: no edge).
    Color edgeColor = Color::Clear();
    float edgeWidth = 0.0f;

    static void Describe(FieldTable<LineRenderer>& t);

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin; a negative count is taken as 0.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (set) or read as the origin (get).
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }

    // The points in world space, whatever useWorldSpace says.
    std::vector<Vector3> WorldPositions() const;
    // Width and colour at a fraction 0..1 of the line.
    float WidthAt(float t) const { return widthCurve.Evaluate(t) * widthMultiplier; }
    Color ColorAt(float t) const { return colorGradient.Evaluate(t); }
};

}  // namespace zarvel
