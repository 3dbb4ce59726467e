/*
 * Turns the screen's pixel size into a canvas scale and a rectangle in canvas units, and ties each
 * canvas to the UI system. The scale comes from the root canvas' settings, so nested canvases
 * agree with it. Enabling registers a canvas and disabling unregisters it, while its frame update
 * asks the UI system to process input. Without a UI system the sizes fall back to its default
 * screen.
 */
#include "Platform/UI/Canvas.h"

#include <cmath>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/GameObject.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/UISystem.h"

namespace zarvel {

void Canvas::Describe(FieldTable<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Tooltip("Screen size at which one canvas unit is one pixel");
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Range(0, 1)
        .Tooltip("0: scale with the width, 1: with the height, between: a blend");
    t.Field("sortingOrder", &Canvas::sortingOrder).Tooltip("Higher canvases draw on top");
}

float Canvas::ScaleFor(Vector2 reference, float match, int screenWidth, int screenHeight) {
    // Written as negated comparisons so that a NaN reference is refused too. What passes gives
    // log2 positive arguments.
    if (!(reference.x > 0) || !(reference.y > 0) || screenWidth <= 0 || screenHeight <= 0)
        return 1.0f;
    if (!(match >= 0)) match = 0;  // also catches NaN
    if (match > 1) match = 1;
    const float logWidth = std::log2(static_cast<float>(screenWidth) / reference.x);
    const float logHeight = std::log2(static_cast<float>(screenHeight) / reference.y);
    // Blending the logarithms gives a geometric mean. With reference 1280x720, screen 2560x720 and
    // match 0.5, the logs are 1 and 0, so the scale is 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::ScaleFactor() const {
    const Canvas* root = RectTransform::CanvasOf(gameObject());
    if (!root) root = this;
    const UISystem* ui = UISystem::Find();
    const int w = ui ? ui->ScreenWidth() : UISystem::DEFAULT_WIDTH;
    const int h = ui ? ui->ScreenHeight() : UISystem::DEFAULT_HEIGHT;
    return ScaleFor(root->referenceResolution, root->matchWidthOrHeight, w, h);
}

Rect Canvas::CanvasRect() const {
    const UISystem* ui = UISystem::Find();
    const float w = static_cast<float>(ui ? ui->ScreenWidth() : UISystem::DEFAULT_WIDTH);
    const float h = static_cast<float>(ui ? ui->ScreenHeight() : UISystem::DEFAULT_HEIGHT);
    const float scale = ScaleFactor();
    // At scale 2 a 2560x1440 screen measures 1280x720 units.
    return {{0.0f, 0.0f}, {w / scale, h / scale}};
}

bool Canvas::IsRootCanvas() const {
    // The walk starts at the parent, so the object's own canvas does not count.
    for (const GameObject* g = gameObject() ? gameObject()->GetParent() : nullptr; g;
         g = g->GetParent())
        if (g->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = RectTransform::CanvasOf(gameObject());
    return root ? root : this;
}

void Canvas::ForceUpdateCanvases() {
    UISystem::Current().UpdateLayouts();
}

void Canvas::OnEnable() {
    UISystem::Current().Register(this);
}

void Canvas::OnDisable() {
    // Find may give null, and then there is nothing to leave.
    if (UISystem* ui = UISystem::Find()) ui->Unregister(this);
}

// The UI's touch pass runs from the first canvas updated in a frame; the others find it done.
void Canvas::Update() {
    UISystem::Current().ProcessInput();
}

}  // namespace zarvel
