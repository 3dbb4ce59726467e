#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Render/Material.h"
#include "Platform/Render/MaterialPropertyBlock.h"

namespace zarvel {

template <class T>
class FieldTable;

// Draws its object's mesh with a shared material and per-renderer overrides.
class MeshRenderer : public Component {
public:
    MeshRenderer() : Component(ComponentKind::MeshRenderer) {}
    enum class Shape { Hexagon, Quad, Circle };
    Shape shape = Shape::Hexagon;
    float size = 1.0f;  // radius of the hexagon or circle, half the side of the quad
    Ref<Material> sharedMaterial;
    int sortingOrder = 0;

    static void Describe(FieldTable<MeshRenderer>& t);

    void SetPropertyBlock(const MaterialPropertyBlock& block) { _block = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = _block; }
    const MaterialPropertyBlock& PropertyBlock() const { return _block; }
    // The colour it is drawn with: the override's "_Color", else the material's.
    Color DrawColor() const;

private:
    MaterialPropertyBlock _block;
};

}  // namespace zarvel
