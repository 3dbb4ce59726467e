/*
 * Builds interfaces from scene JSON and checks that the fields reach their components, that layout
 * and button actions work on the loaded objects, and that mistakes in the data are reported. A
 * good scene is loaded, its template row is copied, the layout is rebuilt, and then touches are
 * sent through the world as a player would make them. Bad data shows up in two ways: a bad field
 * value makes the build return an error text, while an unknown action lets the build succeed and
 * goes to the log.
 */
#include <gtest/gtest.h>

#include "Platform/Assets/AssetServices.h"
#include "Platform/Core/Input.h"
#include "Platform/Types/PlatformTypes.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/LayoutRebuilder.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UIActions.h"
#include "Platform/UI/VerticalLayoutGroup.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
// A small condition panel as a level designer writes it: a toggle button that shows and hides a
// list, whose row template is copied by code.
const char* const PANEL = R"({"objects": [
  {"id": "canvas", "layer": "UI", "components": [
     {"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 1}}],
   "children": [
    {"id": "toggle", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1],
                                            "pivot": [0, 1], "anchoredPosition": [16, -16],
                                            "sizeDelta": [160, 48]}},
       {"type": "Image", "fields": {"color": "#F2C94CFF", "cornerRadius": 8}},
       {"type": "Button", "fields": {"onClickCalls": [{"target": "panel",
                                                       "action": "GameObject.ToggleActive"}]}}],
     "children": [
       {"components": [{"type": "Text", "fields": {"text": "条件", "color": "#0E141BFF",
                                                    "fontSize": 22, "bold": true}}]}]},
    {"id": "panel", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1],
                                            "pivot": [0, 1], "anchoredPosition": [16, -80],
                                            "sizeDelta": [320, 0]}},
       {"type": "CanvasGroup", "fields": {"alpha": 0.85}},
       {"type": "Image", "fields": {"color": "#0E141BFF", "cornerRadius": 8}},
       {"type": "VerticalLayoutGroup", "fields": {
          "padding": {"left": 16, "right": 16, "top": 16, "bottom": 16}, "spacing": 8,
          "childControlWidth": true, "resizeToContent": true}}],
     "children": [
       {"id": "row", "name": "Row", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [0, 40]}},
          {"type": "Image", "fields": {"color": "#FFFFFF22", "fillAmount": 0.5}},
          {"type": "Text", "fields": {"text": "<color=green>★胜利条件★</color>",
                                      "alignment": "MiddleLeft", "wrap": false,
                                      "effect": "Shadow", "effectColor": [0, 0, 0, 0.5]}}]}]}
  ]}
]})";

// Registers the component types and installs the asset services in its constructor, so a test can
// build a scene straight away.
struct PanelWorld {
    TestWorld world;
    PanelWorld() {
        RegisterPlatformTypes();
        InstallAssetServices(world.engine(), ZARVEL_ASSETS_DIR);
    }
    // The destructor body runs before the members are destroyed, so the engine is still alive when
    // the services are removed from it.
    ~PanelWorld() { UninstallAssetServices(world.engine()); }
    // Press and release are queued in separate steps, so the button sees them in two different
    // frames. The press uses the phase a new Touch starts with.
    void Tap(Vector2 at) {
        Touch t;
        t.position = at;
        world.QueueTouches({t});
        world.Step();
        t.phase = TouchPhase::Ended;
        world.QueueTouches({t});
        world.Step();
    }
};
}  // namespace

TEST(UISceneData, AScenesUIIsReadFromItsFileAndItsButtonsRunTheirActions) {
    PanelWorld w;
    // An empty string means the scene was built; otherwise the text says what went wrong.
    ASSERT_EQ(w.world.BuildFromJson(PANEL), "");
    w.world.Step();
    // The panel has an id but no name in the data and is found by that id, while the row is found
    // by its name, which differs from its id in case.
    GameObject* panel = w.world.engine().FindGameObject("panel");
    GameObject* row = w.world.engine().FindGameObject("Row");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(row, nullptr);
    auto* text = row->GetComponent<Text>();
    EXPECT_EQ(text->alignment, TextAlign::MiddleLeft);
    EXPECT_EQ(text->effect, Text::Effect::Shadow);
    EXPECT_FALSE(text->wrap);
    EXPECT_FLOAT_EQ(row->GetComponent<Image>()->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->alpha, 0.85f);
    EXPECT_FLOAT_EQ(panel->GetComponent<VerticalLayoutGroup>()->padding.top, 16);

    // Rows copied from the template under the panel stack below it; the panel grows to hold them.
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(w.world.engine().Instantiate(row, panel), nullptr);
    // Lays the rows out now, without waiting for a frame, so the rectangles below can be read at
    // once.
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel->GetComponent<RectTransform>());
    const Rect panelRect = panel->GetComponent<RectTransform>()->GetRect();
    // The template counts as a row as well: three rows of 40, two gaps of 8 and two paddings of 16
    // make 168, although the data gives the panel a height of 0.
    EXPECT_FLOAT_EQ(panelRect.height(), 16 + 3 * 40 + 2 * 8 + 16);
    // Children keep the order they were added in: the template is at index 0 and the copies
    // follow, so index 2 is the lowest row and ends at the bottom padding.
    const Rect third = panel->GetChildren()[2]->GetComponent<RectTransform>()->GetRect();
    EXPECT_FLOAT_EQ(third.min.y, panelRect.min.y + 16);
    // The row's own width is 0 in the data; the layout fills it to 288 between the side paddings.
    EXPECT_FLOAT_EQ(third.width(), 320 - 32);

    // The toggle sits at the top-left corner: tapping it hides the panel, and again shows it.
    w.Tap({100, 720 - 40});
    // The toggle spans x 16 to 176 and y 656 to 704, so the tap at (100, 680) is inside it. It
    // lies outside the panel it hides, which is why the second tap can still reach it.
    EXPECT_FALSE(panel->activeSelf());
    w.Tap({100, 720 - 40});
    EXPECT_TRUE(panel->activeSelf());
    // A tap on the panel's background is the UI's, not the map's.
    Touch onPanel;
    // The panel spans y 472 to 640, so its centre is at 556.
    onPanel.position = {100, panelRect.center().y};
    w.world.QueueTouches({onPanel});
    w.world.Step();
    // Asked while the finger is still down, in the same frame as the press.
    EXPECT_TRUE(Input::IsPointerOverUI(0));
    for (const auto& line : w.world.log().lines)
        EXPECT_EQ(line.type, LogType::Info) << line.text;
}

// The first scene must fail with a text that names both the file passed in and the field. The
// second must build, since its target exists and only the action is unknown.
TEST(UISceneData, BadUIFieldsAreNamedWithTheirFileAndAnUnknownActionIsReported) {
    PanelWorld w;
    // The second argument is the file name that the error text has to mention.
    const std::string error = w.world.BuildFromJson(
        R"({"objects": [{"components": [{"type": "Text", "fields": {"alignment": "Middle"}}]}]})",
        "menu.scene.json");
    EXPECT_NE(error.find("menu.scene.json"), std::string::npos) << error;
    EXPECT_NE(error.find("alignment"), std::string::npos) << error;

    ASSERT_EQ(w.world.BuildFromJson(R"({"objects": [{"id": "b", "components": [
        {"type": "Button", "fields": {"onClickCalls": [{"target": "b", "action": "Shop.Opne"}]}}]}]})"),
              "");
    // No step is run before the log is read, so the action name has to be checked while the scene
    // is being built, not at the first click.
    bool reported = false;
    for (const auto& line : w.world.log().lines)
        reported = reported || (line.type == LogType::Error &&
                                line.text.find("unknown action 'Shop.Opne'") != std::string::npos);
    EXPECT_TRUE(reported);
}

}  // namespace zarvel
