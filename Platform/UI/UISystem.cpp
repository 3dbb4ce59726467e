#include "Platform/UI/UISystem.h"

#include "Platform/Core/Engine.h"
#include "Platform/Render/DrawList.h"
#include "Platform/Render/DrawListBuilder.h"
#include "Platform/Render/Texture2D.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/LayoutRebuilder.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UILineGraph.h"

namespace {
struct WalkState {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
};

// Visits an object and everything under it in drawing order (an object, then its children in
// sibling order), with the rectangle each gets and the canvas groups in force. Allocates nothing.
template <class Visit>
void Walk(GameObject* object, const Rect& parentRect, WalkState state, bool isRoot, Visit& visit) {
    if (!object->activeSelf() || object->IsDestroyRequested()) return;
    Rect rect = parentRect;
    bool hasRect = false;
    for (const auto& owned : object->Components()) {
        Component* c = owned.get();
        if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
            if (!group->enabled()) continue;
            state.alpha *= group->ClampedAlpha();
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
        } else if (auto* canvas = dynamic_cast<Canvas*>(c)) {
            if (!isRoot && !canvas->enabled()) return;  // a disabled nested canvas hides its part
        } else if (auto* rt = dynamic_cast<RectTransform*>(c); rt && !hasRect && !isRoot) {
            rect = rt->RectIn(parentRect);
            hasRect = true;
        }
    }
    visit(object, rect, state);
    for (GameObject* child : object->GetChildren())
        Walk(child, rect, state, false, visit);
}

Color Faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}
}  // namespace

UISystem& UISystem::Current() {
    return Engine::Current().Service<UISystem>();
}

UISystem* UISystem::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindService<UISystem>() : nullptr;
}

void UISystem::SetScreenSize(int width, int height) {
    if (width > 0 && height > 0) {
        _screenWidth = width;
        _screenHeight = height;
    }
}

void UISystem::InstallQuery() {
    if (_queryInstalled) return;
    _queryInstalled = true;
    Engine::Current().Input().SetPointerOverUIQuery([](int fingerId) {
        UISystem* ui = UISystem::Find();
        return ui && ui->IsPointerOverUI(fingerId);
    });
}

void UISystem::Register(Canvas* canvas) {
    InstallQuery();
    for (Canvas* c : _canvases)
        if (c == canvas) return;
    _canvases.push_back(canvas);
}

void UISystem::Unregister(Canvas* canvas) {
    std::erase(_canvases, canvas);
    std::erase(_sorted, canvas);
}

const std::vector<Canvas*>& UISystem::SortedRoots() {
    _sorted.clear();
    for (Canvas* c : _canvases) {
        if (c->IsDestroyRequested() || !c->isActiveAndEnabled() || !c->IsRootCanvas()) continue;
        // Insertion keeps the order of enabling among equal sorting orders.
        auto at = _sorted.end();
        while (at != _sorted.begin() && (*(at - 1))->sortingOrder > c->sortingOrder)
            --at;
        _sorted.insert(at, c);
    }
    return _sorted;
}

void UISystem::UpdateLayouts() {
    for (Canvas* c : SortedRoots())
        LayoutRebuilder::Rebuild(c->gameObject());
}

GameObject* UISystem::Raycast(Vector2 screenPoint) {
    GameObject* top = nullptr;
    for (Canvas* canvas : SortedRoots()) {
        const float scale = canvas->ScaleFactor();
        const Vector2 point = screenPoint / scale;
        auto visit = [&](GameObject* object, const Rect& rect, const WalkState& state) {
            if (!state.blocksRaycasts || !rect.Contains(point)) return;
            for (const auto& owned : object->Components())
                if (auto* g = dynamic_cast<Graphic*>(owned.get());
                    g && g->enabled() && g->raycastTarget) {
                    top = object;
                    return;
                }
        };
        Walk(canvas->gameObject(), canvas->CanvasRect(), WalkState{}, true, visit);
    }
    return top;
}

std::optional<Vector2> UISystem::ScreenPointOf(const std::string& name) {
    UpdateLayouts();
    for (Canvas* canvas : SortedRoots()) {
        std::optional<Vector2> found;
        auto visit = [&](GameObject* object, const Rect& rect, const WalkState&) {
            if (!found && object->GetName() == name) found = rect.center();
        };
        Walk(canvas->gameObject(), canvas->CanvasRect(), WalkState{}, true, visit);
        if (found) return *found * canvas->ScaleFactor();
    }
    return std::nullopt;
}

Button* UISystem::ButtonFor(GameObject* hit) {
    for (GameObject* g = hit; g; g = g->GetParent())
        for (const auto& owned : g->Components())
            if (auto* b = dynamic_cast<Button*>(owned.get()); b && b->isActiveAndEnabled())
                return b;
    return nullptr;
}

void UISystem::EnsureHits() {
    Engine& engine = Engine::Current();
    const int64_t frame = engine.GetClock().frameCount;
    if (_hitsFrame == frame) return;
    _hitsFrame = frame;
    // Touches land on the screen the frames are drawn for, also before the first is drawn.
    if (const auto* builder = engine.FindService<DrawListBuilder>())
        SetScreenSize(builder->ScreenWidth(), builder->ScreenHeight());
    UpdateLayouts();
    _hits.clear();
    for (const Touch& t : engine.Input().Touches())
        _hits.push_back({t.fingerId, Raycast(t.position)});
}

GameObject* UISystem::HitOf(int fingerId) const {
    for (const Hit& h : _hits)
        if (h.fingerId == fingerId) return h.target.Get();
    return nullptr;
}

bool UISystem::IsPointerOverUI(int fingerId) {
    EnsureHits();
    if (fingerId < 0) return !_hits.empty() && _hits.front().target.Get() != nullptr;
    return HitOf(fingerId) != nullptr;
}

void UISystem::Release(Pointer& pointer) {
    if (Button* b = pointer.pressed.Get()) b->SetPressed(false);
}

void UISystem::ProcessInput() {
    Engine& engine = Engine::Current();
    const int64_t frame = engine.GetClock().frameCount;
    if (_inputFrame == frame) return;
    _inputFrame = frame;
    EnsureHits();
    const std::vector<Touch>& touches = engine.Input().Touches();

    // A finger that vanished without ending (a backend dropped it) clicks nothing.
    for (size_t i = 0; i < _pointers.size();) {
        bool present = false;
        for (const Touch& t : touches)
            present = present || t.fingerId == _pointers[i].fingerId;
        if (present) {
            ++i;
            continue;
        }
        Release(_pointers[i]);
        _pointers.erase(_pointers.begin() + static_cast<std::ptrdiff_t>(i));
    }

    _clicks.clear();
    for (const Touch& t : touches) {
        Button* under = ButtonFor(HitOf(t.fingerId));
        size_t index = _pointers.size();
        for (size_t i = 0; i < _pointers.size(); ++i)
            if (_pointers[i].fingerId == t.fingerId) index = i;
        const bool tracked = index < _pointers.size();
        switch (t.phase) {
            case TouchPhase::Began:
                if (tracked) {
                    Release(_pointers[index]);
                    _pointers.erase(_pointers.begin() + static_cast<std::ptrdiff_t>(index));
                }
                _pointers.push_back({t.fingerId, under});
                if (under) under->SetPressed(true);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // Pressed while the finger stays on it; sliding off and back shows it again.
                if (tracked)
                    if (Button* b = _pointers[index].pressed.Get()) b->SetPressed(b == under);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (tracked) {
                    Button* pressed = _pointers[index].pressed.Get();
                    Release(_pointers[index]);
                    _pointers.erase(_pointers.begin() + static_cast<std::ptrdiff_t>(index));
                    if (t.phase == TouchPhase::Ended && pressed && pressed == under)
                        _clicks.emplace_back(pressed);
                }
                break;
        }
    }
    // Handlers run after the pass, so one that changes the UI cannot upset it.
    for (size_t i = 0; i < _clicks.size(); ++i)
        if (Button* b = _clicks[i].Get()) b->Click();
    _clicks.clear();
}

void UISystem::Collect(DrawList& list) {
    SetScreenSize(list.screenWidth, list.screenHeight);
    UpdateLayouts();
    for (Canvas* canvas : SortedRoots()) {
        const float scale = canvas->ScaleFactor();
        auto visit = [&](GameObject* object, const Rect& rect, const WalkState& state) {
            if (state.alpha <= 0.0f) return;
            const Rect pixels = rect.Scaled(scale);
            for (const auto& owned : object->Components()) {
                Component* c = owned.get();
                if (!c->enabled()) continue;
                if (auto* image = dynamic_cast<Image*>(c)) {
                    DrawRect r;
                    r.rectMin = pixels.min;
                    r.rectMax = pixels.max;
                    r.color = Faded(image->TintedColor(), state.alpha);
                    if (r.color.a <= 0.0f) continue;
                    r.sprite = image->sprite.Get();
                    r.cornerRadius = image->cornerRadius * scale;
                    r.fillAmount = image->ClampedFill();
                    r.objectId = object->GetInstanceID();
                    list.items.push_back(
                        {DrawItemKind::UIRect, static_cast<uint32_t>(list.rects.size())});
                    list.rects.push_back(r);
                } else if (auto* text = dynamic_cast<Text*>(c)) {
                    if (text->text.empty()) continue;
                    DrawText d;
                    d.text = &text->text;
                    d.rectMin = pixels.min;
                    d.rectMax = pixels.max;
                    d.fontSize = text->fontSize * scale;
                    d.color = Faded(text->TintedColor(), state.alpha);
                    d.align = text->alignment;
                    d.richText = text->richText;
                    d.wrap = text->wrap;
                    d.bold = text->bold;
                    if (text->effect != Text::Effect::None)
                        d.outlineColor =
                            Faded(text->effectColor, state.alpha * text->TintedColor().a);
                    d.shadow = text->effect == Text::Effect::Shadow;
                    if (d.color.a <= 0.0f && d.outlineColor.a <= 0.0f) continue;
                    d.objectId = object->GetInstanceID();
                    list.items.push_back(
                        {DrawItemKind::UIText, static_cast<uint32_t>(list.texts.size())});
                    list.texts.push_back(d);
                } else if (auto* graph = dynamic_cast<UILineGraph*>(c)) {
                    graph->Collect(list, pixels, state.alpha, scale, object->GetInstanceID());
                }
            }
        };
        Walk(canvas->gameObject(), canvas->CanvasRect(), WalkState{}, true, visit);
    }
}
