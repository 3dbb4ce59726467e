/*
 * Builds small canvases, gathers what they would draw into a DrawList through CollectUIDrawItems,
 * and checks the order, geometry, colours and scale of the result. Each test changes components
 * and then collects again, so a list is a snapshot of the scene at the moment of the call. Some
 * changes show up at once, while others need a world step between the change and the collection.
 * The last test also compares drawing order with touch picking, which has to agree with it.
 */
#include <gtest/gtest.h>

#include "Platform/Render/DrawList.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UIDraw.h"
#include "Platform/UI/UISystem.h"
#include "tests/Platform/UI/UITestSupport.h"

namespace zarvel {

namespace {
// The screen size goes into the list before the items are collected, because the canvas scale is
// worked out from it.
DrawList Collect(int width = 1280, int height = 720) {
    DrawList list;
    list.screenWidth = width;
    list.screenHeight = height;
    CollectUIDrawItems(list);
    return list;
}
}  // namespace

// Opacity is multiplied down the tree: the background has 0.8 × 0.5 = 0.4, and the label under
// both groups has 0.5 × 0.5 = 0.25.
TEST(UIDraw, ItemsFollowTheHierarchyWithCanvasGroupOpacityMultipliedIn) {
    UIWorld w;
    GameObject* panel = w.Element("Panel", {640, 360}, {400, 300});
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* background = panel->AddComponent<Image>();
    background->color = {0.2f, 0.3f, 0.4f, 0.8f};
    background->cornerRadius = 8;
    // Centres are canvas points even under a parent: Element subtracts the panel's lower-left
    // corner (440, 210), so this one is stored as (200, 190) and still spans from (540, 380).
    GameObject* inner = w.Element("Inner", {640, 400}, {200, 40}, panel);
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;  // nested groups multiply
    auto* label = inner->AddComponent<Text>();
    label->text = "<color=green>Hi</color>";
    label->effect = Text::Effect::Outline;
    GameObject* bar = w.Element("Bar", {640, 300}, {200, 20}, panel);
    auto* fill = bar->AddComponent<Image>();
    // Outside the range 0 to 1 on purpose, as is the -1 of the last object.
    fill->fillAmount = 1.7f;
    GameObject* hidden = w.Element("Hidden", {640, 360}, {10, 10}, panel);
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    // A later root object on the canvas draws last.
    w.Element("Top", {10, 10}, {20, 20})->AddComponent<Image>()->fillAmount = -1.0f;

    const DrawList list = Collect();
    // Background, label, bar and top object; the inactive one adds no item. The assertion stops
    // the test before a short list is indexed.
    ASSERT_EQ(list.items.size(), 4u);
    EXPECT_EQ(list.items[0].kind, DrawItemKind::UIRect);
    EXPECT_EQ(list.items[1].kind, DrawItemKind::UIText);
    EXPECT_EQ(list.items[2].kind, DrawItemKind::UIRect);
    EXPECT_EQ(list.items[3].kind, DrawItemKind::UIRect);
    // Rectangles and texts are kept in arrays of their own, so rects[1] is the bar, which is
    // items[2], and rects[2] is the top object.
    ASSERT_EQ(list.rects.size(), 3u);
    const DrawRect& back = list.rects[0];
    EXPECT_EQ(back.rectMin, Vector2(440, 210));
    EXPECT_EQ(back.rectMax, Vector2(840, 510));
    EXPECT_FLOAT_EQ(back.color.a, 0.4f);
    EXPECT_FLOAT_EQ(back.color.r, 0.2f);
    EXPECT_FLOAT_EQ(back.cornerRadius, 8.0f);
    EXPECT_EQ(back.objectId, panel->GetInstanceID());
    const DrawText& text = list.texts[0];
    EXPECT_EQ(*text.text, "<color=green>Hi</color>");
    EXPECT_EQ(text.rectMin, Vector2(540, 380));
    EXPECT_FLOAT_EQ(text.color.a, 0.25f);
    // The outline fades with its text: its own alpha of 0.8 is multiplied by the same 0.25.
    EXPECT_FLOAT_EQ(text.outlineColor.a, 0.8f * 0.25f);
    EXPECT_FALSE(text.shadow);
    EXPECT_EQ(text.align, TextAlign::MiddleCenter);
    EXPECT_FLOAT_EQ(list.rects[1].fillAmount, 1.0f);  // clamped
    EXPECT_FLOAT_EQ(list.rects[2].fillAmount, 0.0f);

    // A group at zero opacity draws nothing of its part.
    panel->GetComponent<CanvasGroup>()->alpha = 0.0f;
    // The one item left is the top object, which is outside the panel.
    EXPECT_EQ(Collect().items.size(), 1u);
}

TEST(UIDraw, TheCanvasScalesFromTheReferenceResolution) {
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    // At 720 × 1280 the width ratio is 0.5625 and the height ratio 1.7778. Match 0 takes the
    // first, match 1 the second, and 0.5 their geometric mean of 1, where a plain average would
    // give about 1.17. A screen without width falls back to 1.
    const Case cases[] = {
        {1280, 720, 0.5f, 1.0f},    {1920, 1080, 0.5f, 1.5f},      {720, 1280, 0.5f, 1.0f},
        {720, 1280, 0.0f, 0.5625f}, {720, 1280, 1.0f, 1.7777778f}, {0, 720, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::ScaleFor({1280, 720}, c.match, c.width, c.height), c.scale, 1e-5f)
            << c.width << "x" << c.height << " match " << c.match;

    // A button anchored to the top-right corner stays there, scaled, on a larger screen.
    UIWorld w;
    GameObject* go = w.world.Create("Pause", w.canvas);
    auto* rt = go->AddComponent<RectTransform>();
    // With anchors and pivot all at the upper-right corner, the position is the offset between the
    // two upper-right corners.
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->anchoredPosition = {-16, -16};
    rt->sizeDelta = {64, 48};
    go->AddComponent<Image>();
    auto* label = go->AddComponent<Text>();
    label->text = "II";
    const DrawList list = Collect(1920, 1080);
    ASSERT_EQ(list.rects.size(), 1u);
    // The scale is 1.5 in both directions, so the margin of 16 becomes 24, the size 64 × 48
    // becomes 96 × 72, and a font size of 24 becomes 36.
    EXPECT_EQ(list.rects[0].rectMax, Vector2(1920 - 24, 1080 - 24));
    EXPECT_EQ(list.rects[0].rectMin, Vector2(1920 - 24 - 96, 1080 - 24 - 72));
    EXPECT_FLOAT_EQ(list.texts[0].fontSize, 36.0f);
    // The same screen rectangle answers touches.
    EXPECT_EQ(rt->GetScreenRect(), Rect(list.rects[0].rectMin, list.rects[0].rectMax));
}

TEST(UIDraw, AButtonTintsItsGraphicByState) {
    UIWorld w;
    GameObject* go = w.Element("Buy", {640, 360}, {200, 60});
    auto* image = go->AddComponent<Image>();
    image->color = {1.0f, 0.8f, 0.3f, 1.0f};
    auto* button = go->AddComponent<Button>();
    w.world.Step();
    EXPECT_FLOAT_EQ(Collect().rects[0].color.g, 0.8f);
    // Writing the field does not recolour the image by itself, hence the step before the next
    // collection.
    button->interactable = false;  // set by code, shown by the next frame
    w.world.Step();
    const DrawRect disabled = Collect().rects[0];
    EXPECT_FLOAT_EQ(disabled.color.g, 0.8f * button->disabledColor.g);
    EXPECT_FLOAT_EQ(disabled.color.a, button->disabledColor.a);
    // Unlike the field above, this takes effect without a step.
    button->SetEnabled(false);  // no button: no tint
    EXPECT_FLOAT_EQ(Collect().rects[0].color.g, 0.8f);
}

TEST(UIDraw, CanvasesDrawAndCatchTouchesInSortingOrder) {
    UIWorld w;  // its canvas has sorting order 0
    GameObject* popupCanvas = w.world.Create("Popups");
    auto* popups = popupCanvas->AddComponent<Canvas>();
    popups->sortingOrder = 5;
    GameObject* hudCanvas = w.world.Create("Hud");
    hudCanvas->AddComponent<Canvas>()->sortingOrder = -1;
    auto add = [&](GameObject* canvas, const char* name) {
        GameObject* go = w.world.Create(name, canvas);
        go->AddComponent<Image>();  // no rectangle: fills the canvas
        return go;
    };
    // Added in an order that differs from the sorting order, so creation order cannot produce the
    // expected result.
    GameObject* popup = add(popupCanvas, "Popup");
    GameObject* hud = add(hudCanvas, "Hud image");
    GameObject* middle = add(w.canvas, "Middle");

    const DrawList list = Collect();
    ASSERT_EQ(list.rects.size(), 3u);
    EXPECT_EQ(list.rects[0].objectId, hud->GetInstanceID());
    EXPECT_EQ(list.rects[1].objectId, middle->GetInstanceID());
    EXPECT_EQ(list.rects[2].objectId, popup->GetInstanceID());
    EXPECT_EQ(list.rects[2].rectMax, Vector2(1280, 720));
    // All three images cover this point. Drawing goes from the lowest sorting order to the
    // highest, and a touch goes to the one drawn last.
    EXPECT_EQ(UISystem::Current().Raycast({5, 5}), popup);
    // Looks the object up by name and gives the centre of its rectangle; an unknown name gives no
    // value.
    EXPECT_EQ(UISystem::Current().ScreenPointOf("Popup"), Vector2(640, 360));
    EXPECT_FALSE(UISystem::Current().ScreenPointOf("Nobody").has_value());

    popups->SetEnabled(false);  // a disabled canvas neither draws nor catches touches
    EXPECT_EQ(Collect().rects.size(), 2u);
    EXPECT_EQ(UISystem::Current().Raycast({5, 5}), middle);
}

}  // namespace zarvel
