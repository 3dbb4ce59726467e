/*
 * Resolves the colour a mesh is drawn in and registers the renderer's fields with a field table.
 */
#include "Platform/Render/MeshRenderer.h"

#include "Platform/Assets/FieldTable.h"

namespace zarvel {

Color MeshRenderer::DrawColor() const {
    // Without a material the base is white; a "_Color" in the block still wins over it.
    Color base = sharedMaterial ? sharedMaterial->color : Color::White();
    return _block.MainColor(base);
}

void MeshRenderer::Describe(FieldTable<MeshRenderer>& t) {
    t.Field("shape", &MeshRenderer::shape).Names({"Hexagon", "Quad", "Circle"});
    t.Field("size", &MeshRenderer::size)
        .Min(0)
        .Tooltip("Radius of the hexagon or circle, half the side of the quad");
    t.Field("sharedMaterial", &MeshRenderer::sharedMaterial);
    t.Field("sortingOrder", &MeshRenderer::sortingOrder);
}

}  // namespace zarvel
