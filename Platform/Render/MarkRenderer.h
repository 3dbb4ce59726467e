#pragma once

#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Render/MeshRenderer.h"

namespace zarvel {

// Short-lived world marks that their owner lays out again every frame (packets in flight,
// capture flashes): each is drawn as a mesh of the given shape, at its own sorting order, as if
// it were an object of its own. Nothing is kept between frames but what the owner leaves here.
class MarkRenderer final : public Component {
public:
    MarkRenderer() : Component(ComponentKind::MarkRenderer) {}

    struct Mark {
        MeshRenderer::Shape shape = MeshRenderer::Shape::Circle;
        Vector3 position;
        float size = 1.0f;  // radius of the hexagon or circle, half the side of the quad
        Color color;
        int sortingOrder = 0;
    };

    std::vector<Mark> marks;
};

}  // namespace zarvel
