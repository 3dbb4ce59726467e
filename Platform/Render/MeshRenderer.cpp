#include "Platform/Render/MeshRenderer.h"

Color MeshRenderer::DrawColor() const {
    Color base = sharedMaterial ? sharedMaterial->color : Color::White();
    return _block.GetColor("_Color", base);
}
