/*
 * Runs the UI's input, hit tests and drawing over the root canvases registered with it. Walk is
 * the shared traversal: Raycast, BlockingRects, the searches by name and Collect each give it a
 * visitor and get the live objects' rectangles and group state in drawing order, so touches and
 * pictures agree. Within a frame EnsureHits fixes which object each finger is on, and ProcessInput
 * turns that into press and click, next to the mouse hover; Collect fills the draw list. Where
 * both are refreshed, the screen size comes before the layouts, since canvases scale to it.
 */
#include "Platform/UI/UISystem.h"

#include "Platform/Core/Engine.h"
#include "Platform/Language/Localization.h"
#include "Platform/Render/DrawList.h"
#include "Platform/Render/FrameTarget.h"
#include "Platform/Render/Texture2D.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/LayoutRebuilder.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UILineGraph.h"

namespace zarvel {

namespace {
// Handed down by value, so a canvas group's effect reaches the objects under it and not its
// siblings.
struct WalkState {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
};

// Visits an object and everything under it in drawing order (an object, then its children in
// sibling order), with the rectangle each gets and the canvas groups in force. Allocates nothing.
template <class Visit>
void Walk(GameObject* object, const Rect& parentRect, WalkState state, bool isRoot, Visit& visit) {
    // Skipping an object here skips everything under it as well.
    if (!object->activeSelf() || object->IsDestroyRequested()) return;
    Rect rect = parentRect;
    bool hasRect = false;
    for (const auto& owned : object->Components()) {
        Component* c = owned.get();
        switch (c->kind()) {
            case ComponentKind::CanvasGroup: {
                if (!c->enabled()) break;
                const auto* group = static_cast<CanvasGroup*>(c);
                // Alphas multiply down the tree, 0.5 inside 0.5 giving 0.25, while blocking can
                // only be turned off: a nested group cannot turn it back on.
                state.alpha *= group->ClampedAlpha();
                state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
                break;
            }
            case ComponentKind::Canvas:
                if (!isRoot && !c->enabled()) return;  // a disabled nested canvas hides its part
                break;
            case ComponentKind::RectTransform:
                // A root already has its canvas rectangle as parentRect, and for others the first
                // RectTransform counts.
                if (hasRect || isRoot) break;
                rect = static_cast<RectTransform*>(c)->RectIn(parentRect);
                hasRect = true;
                break;
            default:
                break;
        }
    }
    // Called after the whole component loop, so a group listed behind an Image still fades that
    // Image.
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
    // A size with a zero or negative side is dropped whole, and the last good one stays.
    if (width > 0 && height > 0) {
        _screenWidth = width;
        _screenHeight = height;
    }
}

void UISystem::InstallQuery() {
    if (_queryInstalled) return;
    _queryInstalled = true;
    // Captures nothing and looks the system up on each query, so the answer is simply false when
    // there is no system.
    Engine::Current().Input().SetPointerOverUIQuery([](int fingerId) {
        UISystem* ui = UISystem::Find();
        return ui && ui->IsPointerOverUI(fingerId);
    });
    Engine::Current().Input().SetPointOverUIQuery([](Vector2 point) {
        UISystem* ui = UISystem::Find();
        return ui && ui->IsPointOverUI(point);
    });
}

bool UISystem::IsPointOverUI(Vector2 screenPoint) {
    EnsureHits();
    return Raycast(screenPoint) != nullptr;
}

void UISystem::UpdateHover(Engine& engine) {
    // The mouse without a finger down: the button under it shows its hover tint. A finger on the
    // screen (a touch, or the left button) is not hovering.
    const PointerState& pointer = engine.Input().Pointer();
    Button* under = nullptr;
    if (pointer.present && !pointer.panHeld && engine.Input().TouchCount() == 0)
        under = ButtonFor(Raycast(pointer.position));
    // The old button loses its tint before the new one gains it; when both are the same nothing is
    // sent.
    Button* was = _hovered.Get();
    if (was == under) return;
    if (was) was->SetHovered(false);
    _hovered = under;
    if (under) under->SetHovered(true);
}

void UISystem::Register(Canvas* canvas) {
    InstallQuery();
    // A canvas registered twice keeps its first place, which decides ties in SortedRoots.
    for (Canvas* c : _canvases)
        if (c == canvas) return;
    _canvases.push_back(canvas);
}

void UISystem::Unregister(Canvas* canvas) {
    std::erase(_canvases, canvas);
    // Also taken out of the sorted list, which holds raw pointers between calls.
    std::erase(_sorted, canvas);
}

// Refills the shared _sorted and returns a reference to it. A loop over the result must not call
// this again, directly or through Raycast or UpdateLayouts, as that would clear the list under it.
const std::vector<Canvas*>& UISystem::SortedRoots() {
    _sorted.clear();
    for (Canvas* c : _canvases) {
        if (c->IsDestroyRequested() || !c->isActiveAndEnabled() || !c->IsRootCanvas()) continue;
        // Insertion keeps the order of enabling among equal sorting orders.
        auto at = _sorted.end();
        // Stops at the first order that is not greater: canvases enabled as A 5, B 0, C 5 come out
        // B, A, C.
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
        // Rectangles are in canvas units, so the point is converted to them: pixel 300 at scale 2
        // is 150.
        const Vector2 point = screenPoint / scale;
        auto visit = [&](GameObject* object, const Rect& rect, const WalkState& state) {
            // Ends this visit only; the walk goes on to the children, so a child reaching outside
            // its parent can still be hit.
            if (!state.blocksRaycasts || !rect.Contains(point)) return;
            for (const auto& owned : object->Components()) {
                const ComponentKind kind = owned->kind();
                if ((kind == ComponentKind::Image || kind == ComponentKind::Text) &&
                    owned->enabled() && static_cast<Graphic*>(owned.get())->raycastTarget) {
                    // Overwritten by each later match, and later means drawn on top, so the last
                    // one wins, across canvases as well.
                    top = object;
                    return;
                }
            }
        };
        Walk(canvas->gameObject(), canvas->CanvasRect(), WalkState{}, true, visit);
    }
    return top;
}

// Lists in screen pixels what can catch a touch and can be seen, after refreshing the size and
// layouts itself. Unlike Raycast it passes over fully faded objects.
std::vector<Rect> UISystem::BlockingRects() {
    std::vector<Rect> out;
    if (const auto* frames = Engine::Current().FindService<FrameTarget>())
        SetScreenSize(frames->width, frames->height);
    UpdateLayouts();
    for (Canvas* canvas : SortedRoots()) {
        const float scale = canvas->ScaleFactor();
        auto visit = [&](GameObject* object, const Rect& rect, const WalkState& state) {
            if (!state.blocksRaycasts || state.alpha <= 0.0f) return;
            for (const auto& owned : object->Components())
                if (const ComponentKind kind = owned->kind();
                    (kind == ComponentKind::Image || kind == ComponentKind::Text) &&
                    owned->enabled() && static_cast<Graphic*>(owned.get())->raycastTarget) {
                    const Rect pixels = rect.Scaled(scale);
                    // A rectangle inside one already listed adds nothing.
                    for (const Rect& r : out)
                        if (r.min.x <= pixels.min.x && r.min.y <= pixels.min.y &&
                            r.max.x >= pixels.max.x && r.max.y >= pixels.max.y)
                            return;
                    // Checked one way only: a large rectangle added after a small one leaves both
                    // in the list.
                    out.push_back(pixels);
                    return;
                }
        };
        Walk(canvas->gameObject(), canvas->CanvasRect(), WalkState{}, true, visit);
    }
    return out;
}

std::optional<Vector2> UISystem::ScreenPointOf(const std::string& name) {
    SyncScreen();
    UpdateLayoutsForInput();
    for (Canvas* canvas : SortedRoots()) {
        std::optional<Vector2> found;
        auto visit = [&](GameObject* object, const Rect& rect, const WalkState&) {
            // The first match in drawing order wins, so of two objects with this name the lower
            // one answers.
            if (!found && object->GetName() == name) found = rect.center();
        };
        Walk(canvas->gameObject(), canvas->CanvasRect(), WalkState{}, true, visit);
        if (found) return *found * canvas->ScaleFactor();
    }
    return std::nullopt;
}

UISystem::Element UISystem::FindElement(const std::string& name) {
    UpdateLayouts();
    Element element;
    for (Canvas* canvas : SortedRoots()) {
        auto visit = [&](GameObject* object, const Rect& rect, const WalkState& state) {
            // A hidden match does not end the search: a visible object of the same name further on
            // still sets `at`, and `hidden` then stays true beside it, so look at `at` first.
            if (element.at || object->GetName() != name) return;
            if (state.alpha <= 0.0f || !state.blocksRaycasts)
                element.hidden = true;
            else
                element.at = rect.center() * canvas->ScaleFactor();
        };
        Walk(canvas->gameObject(), canvas->CanvasRect(), WalkState{}, true, visit);
        if (element.at) return element;
    }
    return element;
}

// Climbs from the object hit, so touching a label inside a button finds the button. A disabled
// button is passed over and the search goes on above it; a null hit gives null.
Button* UISystem::ButtonFor(GameObject* hit) {
    for (GameObject* g = hit; g; g = g->GetParent())
        for (const auto& owned : g->Components())
            if (owned->kind() == ComponentKind::Button && owned->isActiveAndEnabled())
                return static_cast<Button*>(owned.get());
    return nullptr;
}

void UISystem::SyncScreen() {
    // Touches land on the screen the frames are drawn for, also before the first is drawn and
    // in runs that draw none.
    if (const auto* frames = Engine::Current().FindService<FrameTarget>())
        SetScreenSize(frames->width, frames->height);
}

bool UISystem::SettleLayouts() {
    bool changed = false;
    for (int pass = 0; pass < MAX_LAYOUT_PASSES; ++pass) {
        bool moved = false;
        for (Canvas* c : SortedRoots())
            moved = LayoutRebuilder::Rebuild(c->gameObject()) || moved;
        changed = changed || moved;
        // A pass that moves nothing is the settled state; the pass limit ends layouts that keep
        // moving.
        if (!moved) break;
    }
    return changed;
}

void UISystem::UpdateLayoutsForInput() {
    // Drawn frames rebuild the layouts every frame, so one pass brings them up to date. A run
    // that draws nothing rebuilds them only here: it lets nested layouts settle as frames of
    // drawing would have.
    const auto* frames = Engine::Current().FindService<FrameTarget>();
    if (frames && !frames->buildsFrames)
        SettleLayouts();
    else
        UpdateLayouts();
}

void UISystem::EnsureHits() {
    Engine& engine = Engine::Current();
    const int64_t frame = engine.GetClock().frameCount;
    if (_hitsFrame == frame) return;
    // Stamped before the work, and the hits are cleared before the early return, so a frame
    // without touches does not keep the last frame's hits.
    _hitsFrame = frame;
    _hits.clear();
    const std::vector<Touch>& touches = engine.Input().Touches();
    if (touches.empty()) return;  // nothing to hit-test, so no layout is needed either
    SyncScreen();
    UpdateLayoutsForInput();
    // One raycast per finger, held for the rest of the frame, so IsPointerOverUI and ProcessInput
    // see the same target even if the UI moves in between.
    for (const Touch& t : touches)
        _hits.push_back({t.fingerId, Raycast(t.position)});
}

GameObject* UISystem::HitOf(int fingerId) const {
    for (const Hit& h : _hits)
        if (h.fingerId == fingerId) return h.target.Get();
    return nullptr;
}

bool UISystem::IsPointerOverUI(int fingerId) {
    EnsureHits();
    // A negative id asks about the first touch in the list.
    if (fingerId < 0) return !_hits.empty() && _hits.front().target.Get() != nullptr;
    return HitOf(fingerId) != nullptr;
}

void UISystem::Release(Pointer& pointer) {
    // Only the pressed look is taken back; whether it was a click is the caller's to decide.
    if (Button* b = pointer.pressed.Get()) b->SetPressed(false);
}

void UISystem::ProcessInput() {
    Engine& engine = Engine::Current();
    const int64_t frame = engine.GetClock().frameCount;
    // A second pass in the same frame would count the same Began and Ended touches again.
    if (_inputFrame == frame) return;
    _inputFrame = frame;
    EnsureHits();
    UpdateHover(engine);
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
                // A finger id that begins again while still tracked: the old press is dropped
                // without a click.
                if (tracked) {
                    Release(_pointers[index]);
                    _pointers.erase(_pointers.begin() + static_cast<std::ptrdiff_t>(index));
                }
                // Tracked even when no button is under it, so a finger that starts elsewhere and
                // slides onto a button does not click it.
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
                    // A click needs the finger to lift over the button it went down on; Canceled
                    // never clicks.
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
    // Asked once a frame: in the source language a label shows its text as it is.
    const bool translated = Localization::ActiveVersion() != 0;
    for (Canvas* canvas : SortedRoots()) {
        const float scale = canvas->ScaleFactor();
        auto visit = [&](GameObject* object, const Rect& rect, const WalkState& state) {
            // Children start from this alpha, so they too add nothing under a zero.
            if (state.alpha <= 0.0f) return;
            const Rect pixels = rect.Scaled(scale);
            for (const auto& owned : object->Components()) {
                Component* c = owned.get();
                if (!c->enabled()) continue;
                if (c->kind() == ComponentKind::Image) {
                    const auto* image = static_cast<Image*>(c);
                    DrawRect r;
                    r.rectMin = pixels.min;
                    r.rectMax = pixels.max;
                    r.color = Faded(image->TintedColor(), state.alpha);
                    if (r.color.a <= 0.0f) continue;
                    r.sprite = image->sprite.Get();
                    r.cornerRadius = image->cornerRadius * scale;
                    r.fillAmount = image->ClampedFill();
                    r.objectId = object->GetInstanceID();
                    // The index is the place the rectangle takes in the push that follows, so it
                    // must be read first. The items alone keep the order between rectangles and
                    // texts.
                    list.items.push_back(
                        {DrawItemKind::UIRect, static_cast<uint32_t>(list.rects.size())});
                    list.rects.push_back(r);
                } else if (c->kind() == ComponentKind::Text) {
                    const auto* text = static_cast<Text*>(c);
                    const std::string& shown = translated ? text->Shown() : text->text;
                    if (shown.empty()) continue;
                    DrawText d;
                    // A pointer, not a copy: the string must stay alive and unchanged until the
                    // list has been used.
                    d.text = &shown;
                    d.rectMin = pixels.min;
                    d.rectMax = pixels.max;
                    d.fontSize = text->fontSize * scale;
                    d.color = Faded(text->TintedColor(), state.alpha);
                    d.align = text->alignment;
                    d.richText = text->richText;
                    d.wrap = text->wrap;
                    d.bold = text->bold;
                    // The effect fades with the text: 0.8 effect alpha, 0.5 from the groups and
                    // 0.5 text alpha give 0.2.
                    if (text->effect != Text::Effect::None)
                        d.outlineColor =
                            Faded(text->effectColor, state.alpha * text->TintedColor().a);
                    d.shadow = text->effect == Text::Effect::Shadow;
                    if (d.color.a <= 0.0f && d.outlineColor.a <= 0.0f) continue;
                    d.objectId = object->GetInstanceID();
                    list.items.push_back(
                        {DrawItemKind::UIText, static_cast<uint32_t>(list.texts.size())});
                    list.texts.push_back(d);
                } else if (c->kind() == ComponentKind::UILineGraph) {
                    static_cast<UILineGraph*>(c)->Collect(list, pixels, state.alpha, scale,
                                                          object->GetInstanceID());
                }
            }
        };
        Walk(canvas->gameObject(), canvas->CanvasRect(), WalkState{}, true, visit);
    }
}

Button* UISystem::Hovered() const {
    return _hovered.Get();
}

}  // namespace zarvel
