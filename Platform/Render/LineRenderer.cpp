/*
 * Registers the line's fields and gives bounds-checked access to its points. The stored positions
 * are in whichever space useWorldSpace selects, and WorldPositions resolves that into a separate
 * vector, so its callers need not look at the flag.
 */
#include "Platform/Render/LineRenderer.h"

#include "Platform/Assets/FieldTable.h"

namespace zarvel {

void LineRenderer::Describe(FieldTable<LineRenderer>& t) {
    t.Field("positions", &LineRenderer::positions);
    t.Field("widthCurve", &LineRenderer::widthCurve)
        .Tooltip("Width along the line, 0 start to 1 end");
    t.Field("widthMultiplier", &LineRenderer::widthMultiplier).Min(0);
    t.Field("colorGradient", &LineRenderer::colorGradient);
    t.Field("material", &LineRenderer::material);
    t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    t.Field("textureMode", &LineRenderer::textureMode).Names({"Stretch", "Tile"});
    t.Field("castShadows", &LineRenderer::castShadows);
    t.Field("receiveShadows", &LineRenderer::receiveShadows);
    t.Field("useLightProbes", &LineRenderer::useLightProbes);
    t.Field("sortingOrder", &LineRenderer::sortingOrder);
    t.Field("edgeColor", &LineRenderer::edgeColor).Tooltip("Colour of the edge on both sides");
    t.Field("edgeWidth", &LineRenderer::edgeWidth).Min(0).Tooltip("World units per side; 0: none");
}

void LineRenderer::SetPositionCount(int count) {
    // Shrinking drops points from the end; growing keeps the existing ones. The sign is tested
    // before the cast because a negative int would become a huge size_t.
    positions.resize(count > 0 ? static_cast<size_t>(count) : 0);
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::Zero();
    return positions[static_cast<size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    // Without an object there is no transform to apply, so the points come back as stored.
    if (useWorldSpace || !gameObject()) return positions;
    Vector3 origin = gameObject()->GetPosition();
    Vector3 scale = gameObject()->localScale;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    // Scale first, then shift: with origin x = 10 and scale x = 2, a point at x = 3 lands at 10 +
    // 3 * 2 = 16.
    for (const Vector3& p : positions)
        out.push_back(origin + Vector3::Scale(p, scale));
    return out;
}

}  // namespace zarvel
