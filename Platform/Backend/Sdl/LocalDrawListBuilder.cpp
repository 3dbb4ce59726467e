/*
 * Rebuilds the draw list from the current engine's scene. Meshes, lines and labels each go into
 * their own array, while a small item with the kind and index goes into one shared list. That list
 * is sorted by sorting order and copied to the draw list's items, and the UI is collected last.
 * Disabled renderers are skipped.
 */
#include "Platform/Backend/Sdl/LocalDrawListBuilder.h"

#include <algorithm>

#include "Platform/Core/Engine.h"
#include "Platform/Render/Camera.h"
#include "Platform/Render/DrawList.h"
#include "Platform/Render/LineRenderer.h"
#include "Platform/Render/MeshRenderer.h"
#include "Platform/Render/TextLabel.h"
#include "Platform/UI/UIDraw.h"

namespace {
Vector2 LossyScale(const GameObject* go) {
    Vector2 s{1.0f, 1.0f};
    for (; go; go = go->GetParent()) {
        s.x *= go->localScale.x;
        s.y *= go->localScale.y;
    }
    return s;
}

struct Sorted {
    int order;
    size_t sequence;
    DrawItem item;
};
}  // namespace

void BuildLocalDrawList(DrawList& list, int screenWidth, int screenHeight) {
    list.Clear();
    list.screenWidth = screenWidth;
    list.screenHeight = screenHeight;
    Engine& engine = Engine::Current();
    // Without a main camera these fields stay as Clear left them.
    if (Camera* camera = Camera::main()) {
        list.camera.found = true;
        list.camera.position = camera->gameObject()->GetPosition();
        list.camera.orthographicSize = camera->orthographicSize;
        list.camera.backgroundColor = camera->backgroundColor;
    }
    std::vector<Sorted> world;
    for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled()) continue;
        DrawMesh m;
        // The cast carries the number over unchecked, so the two shape types must agree in their
        // values.
        m.shape = static_cast<MeshShape>(r->shape);
        m.position = r->gameObject()->GetPosition();
        m.scale = LossyScale(r->gameObject());
        m.size = r->size;
        m.color = r->DrawColor();
        m.material = r->sharedMaterial.Get();
        m.objectId = r->gameObject()->GetInstanceID();
        // The item's index is the array's size before the mesh is added, so this must come before
        // the push below. Lines and labels follow the same order.
        world.push_back({r->sortingOrder,
                         world.size(),
                         {DrawItemKind::Mesh, static_cast<uint32_t>(list.meshes.size())}});
        list.meshes.push_back(m);
    }
    for (LineRenderer* r : engine.FindObjectsOfType<LineRenderer>()) {
        // Fewer than two points make no segment; skipping here leaves nothing behind in the shared
        // point array.
        if (!r->enabled() || r->positionCount() < 2) continue;
        DrawLine l;
        // All lines share one point array, so the start is taken before adding: after a first line
        // of 3 points, the second starts at 3. Widths are pushed alongside and use the same
        // indices.
        l.firstPoint = static_cast<uint32_t>(list.linePoints.size());
        std::vector<Vector3> points = r->WorldPositions();
        l.pointCount = static_cast<uint32_t>(points.size());
        for (size_t k = 0; k < points.size(); ++k) {
            list.linePoints.push_back(points[k]);
            // Goes by index, not by distance: with 5 points the second is at 0.25 however far away
            // it lies. The test avoids dividing by zero.
            const float t = points.size() > 1 ? static_cast<float>(k) / (points.size() - 1) : 0;
            list.lineWidths.push_back(r->WidthAt(t));
        }
        const Material* material = r->material.Get();
        // A material's colour replaces the line's own. Without a material, the colour at the start
        // serves for the whole line.
        l.color = material ? material->color : r->ColorAt(0.0f);
        if (material) {
            l.texture = material->mainTexture.Get();
            l.textureOffset = material->mainTextureOffset;
            l.textureScale = material->mainTextureScale;
        }
        l.stretchTexture = r->textureMode == LineRenderer::TextureMode::Stretch;
        l.objectId = r->gameObject()->GetInstanceID();
        world.push_back({r->sortingOrder,
                         world.size(),
                         {DrawItemKind::Line, static_cast<uint32_t>(list.lines.size())}});
        list.lines.push_back(l);
    }
    for (TextLabel* label : engine.FindObjectsOfType<TextLabel>()) {
        if (!label->enabled() || label->text.empty()) continue;
        DrawText t;
        // Points at the label's own string, so the list must be used before the label is
        // destroyed.
        t.text = &label->text;
        t.position = label->gameObject()->GetPosition();
        t.fontSize = label->fontSize;
        t.color = label->color;
        t.richText = label->richText;
        t.bold = true;
        t.outlineColor = Color(0.04f, 0.06f, 0.09f, 0.85f);
        t.objectId = label->gameObject()->GetInstanceID();
        world.push_back({label->sortingOrder,
                         world.size(),
                         {DrawItemKind::Text, static_cast<uint32_t>(list.texts.size())}});
        list.texts.push_back(t);
    }
    // Stable, so equal orders keep the order of gathering: a mesh at 1, a line at 0 and a label at
    // 1 come out as line, mesh, label.
    std::stable_sort(world.begin(), world.end(),
                     [](const Sorted& a, const Sorted& b) { return a.order < b.order; });
    for (const Sorted& s : world)
        list.items.push_back(s.item);
    // Comes after the sorted world items are in, so a world sorting order has no effect on the UI.
    CollectUIDrawItems(list);
}
