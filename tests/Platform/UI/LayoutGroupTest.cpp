#include <gtest/gtest.h>

#include "Platform/Frame/DrawListBuilder.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/HorizontalLayoutGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/LayoutRebuilder.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/VerticalLayoutGroup.h"
#include "tests/Platform/UI/UITestSupport.h"

namespace zarvel {

namespace {
// A 300 × 400 list whose upper-left corner is 20 units in from the canvas's upper-left corner.
struct ListWorld : UIWorld {
    GameObject* list = nullptr;
    RectTransform* listRect = nullptr;

    ListWorld() {
        list = world.Create("List", canvas);
        listRect = list->AddComponent<RectTransform>();
        listRect->anchorMin = listRect->anchorMax = listRect->pivot = {0, 1};
        listRect->anchoredPosition = {20, -20};
        listRect->sizeDelta = {300, 400};
    }
    RectTransform* Row(const char* name, Vector2 size) {
        auto* rt = world.Create(name, list)->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->anchoredPosition = {999, 999};  // wherever a copied template happens to be
        return rt;
    }
};
}  // namespace

TEST(LayoutGroup, AVerticalLayoutPlacesThreeRowsAtTheirOffsetsAfterARebuild) {
    ListWorld w;
    auto* layout = w.list->AddComponent<VerticalLayoutGroup>();
    layout->padding = {5, 5, 10, 0};  // left, right, top, bottom
    layout->spacing = 8;
    layout->childControlWidth = true;
    RectTransform* rows[] = {w.Row("A", {100, 40}), w.Row("B", {100, 60}), w.Row("C", {100, 40})};
    w.Row("Hidden", {100, 500})->gameObject()->SetActive(false);  // takes no place

    LayoutRebuilder::ForceRebuildLayoutImmediate(w.listRect);

    // The list spans x 20..320 and y 300..700 on the 1280 × 720 canvas.
    const float tops[] = {690, 642, 574};  // 700 - 10; 650 - 8; 582 - 8
    const float heights[] = {40, 60, 40};
    for (int i = 0; i < 3; ++i) {
        const Rect r = rows[i]->GetRect();
        EXPECT_FLOAT_EQ(r.max.y, tops[i]) << i;
        EXPECT_FLOAT_EQ(r.height(), heights[i]) << i;
        EXPECT_FLOAT_EQ(r.min.x, 25) << i;
        EXPECT_FLOAT_EQ(r.width(), 290) << i;  // filled between the paddings
    }
    // Re-anchored to the list's upper-left corner, placed by their pivots.
    EXPECT_EQ(rows[0]->anchoredPosition, Vector2(150, -30));
    EXPECT_EQ(rows[1]->anchoredPosition, Vector2(150, -88));
}

TEST(LayoutGroup, AlignmentPreferredSizesAndResizingToContent) {
    // A row of two buttons centred in a horizontal layout.
    {
        ListWorld w;
        auto* layout = w.list->AddComponent<HorizontalLayoutGroup>();
        layout->spacing = 20;
        layout->childAlignment = TextAlign::MiddleCenter;
        RectTransform* a = w.Row("A", {100, 48});
        RectTransform* b = w.Row("B", {80, 48});
        LayoutRebuilder::ForceRebuildLayoutImmediate(w.listRect);
        // Content 200 wide in 300: 50 free on each side; 400 high: centred at y 500.
        EXPECT_FLOAT_EQ(a->GetRect().min.x, 20 + 50);
        EXPECT_FLOAT_EQ(b->GetRect().min.x, 20 + 50 + 100 + 20);
        EXPECT_FLOAT_EQ(b->GetRect().center().y, 500);
    }
    // Rows sized by their wrapped texts, in a list that grows downwards to hold them.
    {
        ListWorld w;
        auto* layout = w.list->AddComponent<VerticalLayoutGroup>();
        layout->padding = {0, 0, 4, 6};
        layout->childControlWidth = true;
        layout->childControlHeight = true;
        layout->resizeToContent = true;
        w.listRect->sizeDelta = {100, 10};
        auto* one = w.world.Create("One", w.list);
        one->AddComponent<RectTransform>();
        auto* text = one->AddComponent<Text>();
        text->fontSize = 20;  // the test font: 10 units a character, lines 25 apart
        text->text = "hello world again";
        auto* two = w.world.Create("Two", w.list);
        two->AddComponent<RectTransform>();
        two->AddComponent<Text>()->text = "<color=red>ok</color>";

        Canvas::ForceUpdateCanvases();
        EXPECT_FLOAT_EQ(one->GetComponent<RectTransform>()->GetRect().height(), 75);  // 3 lines
        EXPECT_FLOAT_EQ(two->GetComponent<RectTransform>()->GetRect().height(), 30);  // 1 line
        const Rect list = w.listRect->GetRect();
        EXPECT_FLOAT_EQ(list.height(), 4 + 75 + 30 + 6);
        EXPECT_FLOAT_EQ(list.max.y, 700);  // the top stays put
    }
}

TEST(LayoutGroup, ADrawnFrameRebuildsLayoutsOfRowsAddedByCode) {
    ListWorld w;
    DrawListBuilder::Install(w.world.engine());
    w.list->AddComponent<VerticalLayoutGroup>()->spacing = 2;
    RectTransform* a = w.Row("A", {50, 10});
    w.world.Step();
    RectTransform* b = w.Row("B", {50, 10});
    Object::Destroy(a->gameObject());  // going at the end of the frame: no longer placed
    w.world.Step();
    EXPECT_FLOAT_EQ(b->GetRect().max.y, 700);
}

// A run that draws no frames lays the interface out only when a touch needs it: the touch lands
// on the row where a drawn frame would have put it.
TEST(LayoutGroup, ATouchInARunThatDrawsNothingFindsRowsWhereTheLayoutPutsThem) {
    ListWorld w;
    DrawListBuilder::Install(w.world.engine());
    DrawListBuilder::Of(w.world.engine()).SetKeepWholeFrames(false);
    w.list->AddComponent<VerticalLayoutGroup>();
    w.Row("A", {300, 100});
    RectTransform* b = w.Row("B", {300, 100});
    b->gameObject()->AddComponent<Image>();
    int clicks = 0;
    b->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    w.world.Step();
    EXPECT_EQ(b->anchoredPosition, Vector2(999, 999));  // nothing drew, nothing touched
    // Row B spans y 500..600 of the list at x 20..320.
    w.Touch(0, {170, 550}, TouchPhase::Began);
    w.Touch(0, {170, 550}, TouchPhase::Ended);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(b->GetRect().max.y, 600);
}

}  // namespace zarvel
