#include "Platform/Frame/DrawListBuilder.h"

#include <algorithm>
#include <cmath>

#include "Platform/Core/Engine.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Language/Localization.h"
#include "Platform/Render/Camera.h"
#include "Platform/Render/LineRenderer.h"
#include "Platform/Render/MarkRenderer.h"
#include "Platform/Render/MeshRenderer.h"
#include "Platform/Render/TextLabel.h"
#include "Platform/UI/UIDraw.h"

namespace zarvel {

namespace {
constexpr const char* FLOW_SHADER = "Path/Flow";

MeshShape ShapeOf(MeshRenderer::Shape shape) {
    switch (shape) {
        case MeshRenderer::Shape::Quad:
            return MeshShape::Quad;
        case MeshRenderer::Shape::Circle:
            return MeshShape::Circle;
        case MeshRenderer::Shape::Hexagon:
            break;
    }
    return MeshShape::Hexagon;
}

// Whether the curve reads the same everywhere, so the line's own points carry its width.
bool IsConstant(const AnimationCurve& curve) {
    const auto& keys = curve.keys();
    for (const Keyframe& k : keys)
        if (k.value != keys.front().value || k.inTangent != 0.0f || k.outTangent != 0.0f)
            return false;
    return true;
}

// How far ahead of the walk, in objects, each stage of its prefetch runs, and from how many
// objects on (a scene of about 1,000 tiles stays in the cache).
constexpr size_t PREFETCH_FROM_OBJECTS = 4096;
constexpr size_t OBJECT_AHEAD = 12;
constexpr size_t LISTS_AHEAD = 8;
constexpr size_t COMPONENTS_AHEAD = 4;
constexpr size_t DRAWN_AHEAD = 2;

void PrefetchRange(const void* at, size_t size) {
    const char* p = static_cast<const char*>(at);
    for (size_t offset = 0; offset < size; offset += 64)
        __builtin_prefetch(p + offset);
    __builtin_prefetch(p + size - 1);
}

// The rest of a renderer the walk will read, once its kind is known.
void PrefetchDrawn(const Component& c) {
    switch (c.kind()) {
        case ComponentKind::MeshRenderer:
            PrefetchRange(&c, sizeof(MeshRenderer));
            break;
        case ComponentKind::TextLabel:
            PrefetchRange(&c, sizeof(TextLabel));
            break;
        default:
            break;
    }
}

bool Drawn(const Component& c) {
    return c.enabled() && !c.IsDestroyRequested();
}
}  // namespace

void DrawListBuilder::Install(Engine& engine, Presenter present) {
    DrawListBuilder& builder = Of(engine);
    builder._presenting = static_cast<bool>(present);
    builder.Publish();
    engine.SetDrawHook([&engine, present = std::move(present)] {
        DrawListBuilder& builder = Of(engine);
        if (!present && !builder._keepWholeFrames) {
            // Nobody looks at this frame; the camera's conversions still follow the screen.
            if (Camera* camera = FindMainCamera(engine))
                camera->SetScreenSize(builder._screenWidth, builder._screenHeight);
            return;
        }
        builder.Build(engine, builder._lastFrame, !builder._keepWholeFrames);
        ++builder._frames;
        if (present) present(builder._lastFrame);
    });
}

DrawListBuilder& DrawListBuilder::Of(Engine& engine) {
    if (DrawListBuilder* builder = engine.FindService<DrawListBuilder>()) return *builder;
    FrameTarget& target = engine.Service<FrameTarget>();
    DrawListBuilder& builder = engine.Service<DrawListBuilder>();
    builder._target = &target;
    builder.Publish();
    return builder;
}

void DrawListBuilder::Publish() {
    if (!_target) return;
    _target->width = _screenWidth;
    _target->height = _screenHeight;
    _target->buildsFrames = BuildsFrames();
}

void DrawListBuilder::SetScreenSize(int width, int height) {
    _screenWidth = std::max(width, 1);
    _screenHeight = std::max(height, 1);
    Publish();
}

Camera* DrawListBuilder::FindMainCamera(Engine& engine) {
    auto candidate = [](const Component* c) {
        if (!c || !Drawn(*c)) return false;
        const GameObject* object = c->gameObject();
        return !object->IsDestroyRequested() && object->tag == Camera::MAIN_CAMERA_TAG &&
               object->activeInHierarchy();
    };
    // Cameras are few; the engine lists them in the order they were added, which within one
    // object is the order of its components.
    Camera* first = nullptr;
    bool severalObjects = false;
    for (Component* c : engine.ComponentsOfKind(ComponentKind::Camera)) {
        if (!candidate(c)) continue;
        if (!first) {
            first = static_cast<Camera*>(c);
        } else if (c->gameObject() != first->gameObject()) {
            severalObjects = true;
            break;
        }
    }
    if (!severalObjects) return first;
    // Tagged cameras on several objects: the object made first wins.
    for (const auto& object : engine.GameObjects())
        for (const auto& c : object->Components())
            if (c->kind() == ComponentKind::Camera && candidate(c.get()))
                return static_cast<Camera*>(c.get());
    return nullptr;
}

bool DrawListBuilder::ScreenBox::Misses(float minX, float maxX, float minY, float maxY,
                                        float reach) const {
    // Two pixels more than the window allows, so rounding never hides what it would draw.
    const float r = reach + 2.0f;
    return X(maxX) + r < 0.0f || X(minX) - r > width || Y(minY) + r < 0.0f || Y(maxY) - r > height;
}

void DrawListBuilder::Build(Engine& engine, DrawList& list, bool visibleOnly) {
    list.Clear();
    list.screenWidth = _screenWidth;
    list.screenHeight = _screenHeight;
    _entries.clear();
    _sequence = 0;
    // Asked once a frame: in the source language a label shows its text as it is.
    _translated = Localization::ActiveVersion() != 0;

    if (Camera* camera = FindMainCamera(engine)) {
        // The camera's conversions (touches) must match the screen the list is drawn on.
        camera->SetScreenSize(_screenWidth, _screenHeight);
        list.camera.found = true;
        list.camera.position = camera->gameObject()->GetPosition();
        list.camera.orthographicSize = camera->orthographicSize;
        list.camera.backgroundColor = camera->backgroundColor;
        // The window's mapping (SdlScreenView), so that what is left out is what it would clip.
        _box.active = visibleOnly;
        _box.width = static_cast<float>(std::max(_screenWidth, 1));
        _box.height = static_cast<float>(std::max(_screenHeight, 1));
        _box.centreX = list.camera.position.x;
        _box.centreY = list.camera.position.y;
        const float size = list.camera.orthographicSize;
        _box.pixelsPerUnit = size > 0.0f ? _box.height / (2.0f * size) : 1.0f;
        // The walk chases pointers (object, its component list, each component's kind) through
        // memory the frame has not touched. The object list holds every object, children too,
        // in creation order, so the lines the walk is about to read are asked for a few objects
        // ahead, in stages, and their misses overlap instead of following one another. A scene
        // small enough to stay in the cache is walked without.
        const auto& objects = engine.GameObjects();
        const size_t count = objects.size();
        const size_t ahead = count >= PREFETCH_FROM_OBJECTS ? count : 0;
        for (size_t i = 0; i < count; ++i) {
            if (i + OBJECT_AHEAD < ahead)
                PrefetchRange(objects[i + OBJECT_AHEAD].get(), sizeof(GameObject));
            if (i + LISTS_AHEAD < ahead) {
                const GameObject& next = *objects[i + LISTS_AHEAD];
                __builtin_prefetch(next.Components().data());
                __builtin_prefetch(next.GetChildren().data());
            }
            if (i + COMPONENTS_AHEAD < ahead)
                for (const auto& c : objects[i + COMPONENTS_AHEAD]->Components())
                    PrefetchRange(c.get(), sizeof(Component));
            if (i + DRAWN_AHEAD < ahead)
                for (const auto& c : objects[i + DRAWN_AHEAD]->Components())
                    PrefetchDrawn(*c);
            if (!objects[i]->GetParent()) Visit(*objects[i], Vector2(1.0f, 1.0f), list);
        }
        SortEntries();
        for (const SortEntry& e : _entries)
            list.items.push_back(e.item);
    }
    CollectUIDrawItems(list);
}

void DrawListBuilder::SortEntries() {
    // Entries are made in hierarchy order, so sorting by sorting order alone, stably, gives the
    // list's order. Scenes use a handful of sorting orders: count them and place each entry
    // (no allocation once the scratch arrays have grown).
    constexpr size_t MAX_COUNTED_ORDERS = 16;
    _orders.clear();
    bool sorted = true;
    for (size_t i = 0; i < _entries.size(); ++i) {
        const int order = _entries[i].order;
        if (i > 0 && order < _entries[i - 1].order) sorted = false;
        if (std::find(_orders.begin(), _orders.end(), order) != _orders.end()) continue;
        if (_orders.size() == MAX_COUNTED_ORDERS) {
            std::sort(_entries.begin(), _entries.end(), [](const SortEntry& a, const SortEntry& b) {
                return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
            });
            return;
        }
        _orders.push_back(order);
    }
    if (sorted) return;
    std::sort(_orders.begin(), _orders.end());
    _orderStart.assign(_orders.size() + 1, 0);
    auto slot = [&](int order) {
        return static_cast<size_t>(std::lower_bound(_orders.begin(), _orders.end(), order) -
                                   _orders.begin());
    };
    for (const SortEntry& e : _entries)
        ++_orderStart[slot(e.order) + 1];
    for (size_t k = 1; k < _orderStart.size(); ++k)
        _orderStart[k] += _orderStart[k - 1];
    _sorted.resize(_entries.size());
    for (const SortEntry& e : _entries)
        _sorted[_orderStart[slot(e.order)]++] = e;
    _entries.swap(_sorted);
}

void DrawListBuilder::Visit(const GameObject& object, Vector2 parentScale, DrawList& list) {
    if (!object.activeSelf() || object.IsDestroyRequested()) return;
    const Vector2 scale(parentScale.x * object.localScale.x, parentScale.y * object.localScale.y);
    for (const auto& component : object.Components()) {
        const Component* c = component.get();
        const ComponentKind kind = c->kind();
        if (kind != ComponentKind::MeshRenderer && kind != ComponentKind::LineRenderer &&
            kind != ComponentKind::MarkRenderer && kind != ComponentKind::TextLabel)
            continue;
        if (!Drawn(*c)) continue;
        if (kind == ComponentKind::MeshRenderer) {
            const auto* mesh = static_cast<const MeshRenderer*>(c);
            DrawMesh& m = list.meshes.emplace_back();
            m.shape = ShapeOf(mesh->shape);
            m.position = object.GetPosition();
            m.scale = scale;
            m.size = mesh->size;
            m.color = mesh->DrawColor();
            m.material = mesh->sharedMaterial.Get();
            m.objectId = object.GetInstanceID();
            m.sortingOrder = mesh->sortingOrder;
            _entries.push_back(
                {mesh->sortingOrder,
                 _sequence++,
                 {DrawItemKind::Mesh, static_cast<uint32_t>(list.meshes.size() - 1)}});
        } else if (kind == ComponentKind::LineRenderer) {
            AddLine(*static_cast<const LineRenderer*>(c), list);
        } else if (kind == ComponentKind::MarkRenderer) {
            for (const MarkRenderer::Mark& mark : static_cast<const MarkRenderer*>(c)->marks) {
                DrawMesh& m = list.meshes.emplace_back();
                m.shape = ShapeOf(mark.shape);
                m.position = mark.position;
                m.size = mark.size;
                m.color = mark.color;
                m.objectId = object.GetInstanceID();
                m.sortingOrder = mark.sortingOrder;
                _entries.push_back(
                    {mark.sortingOrder,
                     _sequence++,
                     {DrawItemKind::Mesh, static_cast<uint32_t>(list.meshes.size() - 1)}});
            }
        } else {
            const auto* label = static_cast<const TextLabel*>(c);
            const std::string& shown = _translated ? label->Shown() : label->text;
            if (shown.empty()) continue;
            const Vector3 position = object.GetPosition();
            if (_box.active) {
                // As the window clips a label: no glyph is wider than its size.
                const float reach =
                    label->fontSize * _box.pixelsPerUnit * static_cast<float>(shown.size());
                if (_box.Misses(position.x, position.x, position.y, position.y, reach)) {
                    ++_sequence;
                    continue;
                }
            }
            DrawText& t = list.texts.emplace_back();
            t.text = &shown;
            t.position = position;
            t.fontSize = label->fontSize;
            t.color = label->color;
            t.richText = label->richText;
            t.bold = label->bold;
            t.outlineColor = label->outlineColor;
            t.objectId = object.GetInstanceID();
            t.sortingOrder = label->sortingOrder;
            _entries.push_back(
                {label->sortingOrder,
                 _sequence++,
                 {DrawItemKind::Text, static_cast<uint32_t>(list.texts.size() - 1)}});
        }
    }
    for (const GameObject* child : object.GetChildren())
        Visit(*child, scale, list);
}

void DrawListBuilder::AddLine(const LineRenderer& line, DrawList& list) {
    // A line needs two points and a material to show anything (a pooled line has neither).
    const Material* material = line.material.Get();
    const size_t count = line.positions.size();
    if (count < 2 || !material) return;
    const GameObject& object = *line.gameObject();
    const Vector3 origin = line.useWorldSpace ? Vector3::Zero() : object.GetPosition();
    const Vector3 scale = line.useWorldSpace ? Vector3::One() : object.localScale;
    auto point = [&](size_t i) { return origin + Vector3::Scale(line.positions[i], scale); };

    float total = 0.0f;
    for (size_t i = 1; i < count; ++i)
        total += Vector3::Distance(point(i - 1), point(i));
    const size_t segments = count - 1;
    // Pieces per segment: enough for the width curve to show, one when it is constant.
    const size_t pieces = IsConstant(line.widthCurve)
                              ? 1
                              : std::max<size_t>(1, (WIDTH_SAMPLES + segments - 1) / segments);

    DrawLine& d = list.lines.emplace_back();
    d.firstPoint = static_cast<uint32_t>(list.linePoints.size());
    float travelled = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const Vector3 p = point(i);
        const size_t steps = i + 1 < count ? pieces : 1;
        const Vector3 next = i + 1 < count ? point(i + 1) : p;
        const float length = Vector3::Distance(p, next);
        for (size_t s = 0; s < steps; ++s) {
            const float f = static_cast<float>(s) / static_cast<float>(steps);
            // Along the line by length; by point index when all points coincide.
            const float t = total > 0.0f
                                ? (travelled + length * f) / total
                                : (static_cast<float>(i) + f) / static_cast<float>(segments);
            list.linePoints.push_back(Vector3::LerpUnclamped(p, next, f));
            list.lineWidths.push_back(line.WidthAt(std::min(t, 1.0f)));
        }
        travelled += length;
    }
    d.pointCount = static_cast<uint32_t>(list.linePoints.size()) - d.firstPoint;
    if (_box.active) {
        // As the window clips a line: its box, widened for the bends by 1.5 times its width.
        float minX = list.linePoints[d.firstPoint].x, maxX = minX;
        float minY = list.linePoints[d.firstPoint].y, maxY = minY, widest = 0.0f;
        for (uint32_t k = d.firstPoint; k < d.firstPoint + d.pointCount; ++k) {
            minX = std::min(minX, list.linePoints[k].x);
            maxX = std::max(maxX, list.linePoints[k].x);
            minY = std::min(minY, list.linePoints[k].y);
            maxY = std::max(maxY, list.linePoints[k].y);
            widest = std::max(widest, std::fabs(list.lineWidths[k]));
        }
        if (_box.Misses(minX, maxX, minY, maxY, widest * 1.5f * _box.pixelsPerUnit + 2.0f)) {
            list.linePoints.resize(d.firstPoint);
            list.lineWidths.resize(d.firstPoint);
            list.lines.pop_back();
            ++_sequence;
            return;
        }
    }
    d.color = material->color;
    if (material->HasProperty("_MainTex")) d.texture = material->mainTexture.Get();
    d.textureScale = material->mainTextureScale;
    d.textureOffset = material->mainTextureOffset;
    d.stretchTexture = line.textureMode == LineRenderer::TextureMode::Stretch;
    if (material->shader == FLOW_SHADER) {
        // The flow shader repeats its texture and moves the pattern from the first point to the
        // last: it samples at s - offset, kept within 0..1.
        d.repeatTexture = true;
        const float o = material->mainTextureOffset.x;
        const float wrapped = o - std::floor(o);
        d.textureOffset.x = wrapped > 0.0f ? 1.0f - wrapped : 0.0f;
    }
    d.objectId = object.GetInstanceID();
    d.sortingOrder = line.sortingOrder;
    if (line.edgeWidth > 0.0f && line.edgeColor.a > 0.0f) {
        d.edgeColor = line.edgeColor;
        d.edgeWidth = line.edgeWidth;
    }
    _entries.push_back({line.sortingOrder,
                        _sequence++,
                        {DrawItemKind::Line, static_cast<uint32_t>(list.lines.size() - 1)}});
}

Vector2 WorldToScreen(const DrawList& list, const Vector3& world) {
    const float w = static_cast<float>(std::max(list.screenWidth, 1));
    const float h = static_cast<float>(std::max(list.screenHeight, 1));
    const float halfHeight = list.camera.orthographicSize;
    const float halfWidth = halfHeight * w / h;
    if (!list.camera.found || halfHeight == 0.0f) return {w * 0.5f, h * 0.5f};
    return {((world.x - list.camera.position.x) / halfWidth + 1.0f) * 0.5f * w,
            ((world.y - list.camera.position.y) / halfHeight + 1.0f) * 0.5f * h};
}

}  // namespace zarvel
