#include <gtest/gtest.h>

#include "Platform/Core/Input.h"
#include "Platform/Frame/DrawListBuilder.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UISystem.h"
#include "tests/Platform/UI/UITestSupport.h"

namespace zarvel {

namespace {
// Stands in for the map's touch handling: made before the canvas, so it asks about the UI
// before the canvas has run its own pass of the frame.
class MapProbe : public Component {
public:
    int began = 0;
    int ended = 0;

protected:
    void Update() override {
        if (Input::touchCount() == 0) return;
        const Touch t = Input::GetTouch(0);
        if (Input::IsPointerOverUI(t.fingerId)) return;
        if (t.phase == TouchPhase::Began) ++began;
        if (t.phase == TouchPhase::Ended) ++ended;
    }
};

struct ButtonWorld : UIWorld {
    MapProbe* map = nullptr;
    Button* button = nullptr;
    Image* image = nullptr;
    int clicks = 0;

    ButtonWorld() : UIWorld(false) {
        // The map goes first in creation order, so its Update runs before the canvas's.
        map = world.Create("Map")->AddComponent<MapProbe>();
        MakeCanvas();
        GameObject* b = Element("Button", {640, 360}, {200, 100});
        image = b->AddComponent<Image>();
        button = b->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        world.Step();
    }
};
}  // namespace

TEST(UIInput, AButtonUnderAFingerIsOverUIAndClicksOnRelease) {
    ButtonWorld w;
    w.Touch(3, {640, 360}, TouchPhase::Began);
    EXPECT_TRUE(Input::IsPointerOverUI(3));
    EXPECT_TRUE(Input::IsPointerOverUI(-1));  // the default pointer: the frame's first touch
    EXPECT_FALSE(Input::IsPointerOverUI(4));  // no such finger this frame
    EXPECT_TRUE(w.button->IsPressed());
    EXPECT_EQ(w.image->tint(), w.button->pressedColor);
    EXPECT_EQ(w.clicks, 0);

    w.Touch(3, {700, 400}, TouchPhase::Moved);
    EXPECT_EQ(w.clicks, 0);
    w.Touch(3, {735, 405}, TouchPhase::Ended);  // inside, near the corner
    EXPECT_EQ(w.clicks, 1);
    EXPECT_FALSE(w.button->IsPressed());
    EXPECT_EQ(w.image->tint(), w.button->normalColor);
    // The map never saw the touch.
    EXPECT_EQ(w.map->began, 0);
    EXPECT_EQ(w.map->ended, 0);

    // Off the button the touch is the map's.
    w.Touch(1, {100, 100}, TouchPhase::Began);
    EXPECT_FALSE(Input::IsPointerOverUI(1));
    w.Touch(1, {100, 100}, TouchPhase::Ended);
    EXPECT_EQ(w.map->began, 1);
    EXPECT_EQ(w.map->ended, 1);
    EXPECT_EQ(w.clicks, 1);
}

TEST(UIInput, OnlyAPressLiftedInsideTheSameButtonClicks) {
    struct Case {
        const char* what;
        Vector2 down;
        Vector2 up;
        TouchPhase end;
        int clicks;
    };
    const Case cases[] = {
        {"lifted outside", {640, 360}, {900, 360}, TouchPhase::Ended, 0},
        {"cancelled", {640, 360}, {640, 360}, TouchPhase::Canceled, 0},
        {"began on the map, lifted on the button", {100, 100}, {640, 360}, TouchPhase::Ended, 0},
        {"slid off and back", {640, 360}, {650, 350}, TouchPhase::Ended, 1},
    };
    for (const Case& c : cases) {
        ButtonWorld w;
        w.Touch(0, c.down, TouchPhase::Began);
        w.Touch(0, {1000, 600}, TouchPhase::Moved);
        EXPECT_FALSE(w.button->IsPressed()) << c.what;  // the finger is off it
        w.Touch(0, c.up, c.end);
        EXPECT_EQ(w.clicks, c.clicks) << c.what;
    }
}

TEST(UIInput, TheTopmostTargetGetsTheTouchAndADisabledButtonStillBlocksTheMap) {
    ButtonWorld w;
    // A later sibling draws on top of the first button's right half.
    GameObject* top = w.Element("Top", {740, 360}, {200, 100});
    top->AddComponent<Image>();
    auto* topButton = top->AddComponent<Button>();
    int topClicks = 0;
    topButton->onClick.AddListener([&] { ++topClicks; });
    // Its label is no raycast target: touches on it go to the button.
    GameObject* label = w.Element("Label", {740, 360}, {200, 100}, top);
    label->AddComponent<Text>()->text = "OK";

    w.Touch(0, {700, 360}, TouchPhase::Began);
    EXPECT_EQ(UISystem::Current().Raycast({700, 360}), top);
    w.Touch(0, {700, 360}, TouchPhase::Ended);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(w.clicks, 0);
    w.Touch(0, {560, 360}, TouchPhase::Began);
    w.Touch(0, {560, 360}, TouchPhase::Ended);
    EXPECT_EQ(w.clicks, 1);

    w.button->SetInteractable(false);
    EXPECT_EQ(w.image->tint(), w.button->disabledColor);
    w.Touch(0, {560, 360}, TouchPhase::Began);
    EXPECT_TRUE(Input::IsPointerOverUI(0));
    w.Touch(0, {560, 360}, TouchPhase::Ended);
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.map->began, 0);
}

TEST(UIInput, ACanvasGroupBlocksTouchesOrLetsThemThrough) {
    ButtonWorld w;
    // A full-screen popup with a dim layer, above the button.
    GameObject* popup = w.Element("Popup", {640, 360}, {1280, 720});
    auto* group = popup->AddComponent<CanvasGroup>();
    popup->AddComponent<Image>()->color = {0, 0, 0, 0.6f};

    w.Touch(0, {640, 360}, TouchPhase::Began);
    w.Touch(0, {640, 360}, TouchPhase::Ended);
    EXPECT_EQ(w.clicks, 0);  // the popup took it
    EXPECT_EQ(w.map->began, 0);

    // Hidden as the result popup hides: transparent and letting touches pass.
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    w.Touch(0, {640, 360}, TouchPhase::Began);
    EXPECT_TRUE(Input::IsPointerOverUI(0));  // the button below
    w.Touch(0, {640, 360}, TouchPhase::Ended);
    EXPECT_EQ(w.clicks, 1);
    w.Touch(0, {100, 100}, TouchPhase::Began);
    EXPECT_FALSE(Input::IsPointerOverUI(0));  // and the map beyond it
    EXPECT_EQ(w.map->began, 1);

    // A group that is not interactable turns the buttons under it off, but still blocks.
    GameObject* panel = w.Element("Panel", {640, 360}, {400, 200});
    panel->AddComponent<CanvasGroup>()->interactable = false;
    w.button->gameObject()->SetParent(panel, false);
    w.button->GetComponent<RectTransform>()->anchoredPosition = {200, 100};  // the panel's centre
    w.world.Step();
    EXPECT_FALSE(w.button->IsInteractable());
    EXPECT_EQ(w.image->tint(), w.button->disabledColor);
    w.Touch(0, {640, 360}, TouchPhase::Began);
    w.Touch(0, {640, 360}, TouchPhase::Ended);
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.map->began, 1);
}

TEST(UIInput, AHandlerThatHidesItsOwnPanelIsSafeAndADestroyedButtonNeverClicks) {
    ButtonWorld w;
    w.button->onClick.AddListener([&] { w.button->gameObject()->SetActive(false); });
    w.Touch(0, {640, 360}, TouchPhase::Began);
    w.Touch(0, {640, 360}, TouchPhase::Ended);
    EXPECT_EQ(w.clicks, 1);
    w.Touch(0, {640, 360}, TouchPhase::Began);
    EXPECT_FALSE(Input::IsPointerOverUI(0));

    ButtonWorld v;
    v.Touch(0, {640, 360}, TouchPhase::Began);
    Object::Destroy(v.button->gameObject());
    v.Touch(0, {640, 360}, TouchPhase::Ended);
    EXPECT_EQ(v.clicks, 0);
}

TEST(UIInput, TouchesLandOnTheScreenTheFramesAreDrawnFor) {
    ButtonWorld w;
    DrawListBuilder::Of(w.world.engine()).SetScreenSize(1920, 1080);  // --size, before any draw
    // The button at the centre of the canvas is at the centre of the larger screen.
    w.Touch(0, {960, 540}, TouchPhase::Began);
    EXPECT_TRUE(Input::IsPointerOverUI(0));
    w.Touch(0, {960 + 140, 540}, TouchPhase::Ended);  // inside: 150 pixels is its half width
    EXPECT_EQ(w.clicks, 1);
}

}  // namespace zarvel
