#pragma once

#include <string>
#include <vector>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Language/Localization.h"
#include "Platform/UI/PopupSeat.h"

namespace zarvel {

class Button;
class RectTransform;

// The main menu's level select: one row for every level reached, with its name, its goal or best
// time and a mark once won; a row starts its level. Two columns, so twelve levels fit at 720 px.
class LevelSelectPanel final : public Component {
public:
    static inline const TextKey COMPLETED_MARK{"✔ 已通关"};
    static inline const TextKey BEST_TIME_FORMAT{"最佳用时 {0}"};
    static constexpr int COLUMNS = 2;

    // Designer settings.
    Ref<GameObject> window;       // shown by Open, hidden by Close
    Ref<GameObject> rowTemplate;  // a button with the children "Name", "Detail" and "Mark"
    Ref<GameObject> rowsContainer;
    Ref<Button> closeButton;
    float rowWidth = 440.0f;
    float rowHeight = 64.0f;
    float rowSpacing = 10.0f;

    static void Describe(FieldTable<LevelSelectPanel>& t);

    // Also actions for buttons in scene files ("LevelSelectPanel.Open", ".Close").
    void Open();
    void Close();
    // "再看教程" ("LevelSelectPanel.PlayTutorial"): the first level again, with its tutorial.
    void PlayTutorial();
    bool IsShowing() const;
    // Game seconds as m:ss (whole seconds, rounded down).
    static std::string FormatTime(double seconds);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Rebuild();
    void Choose(int index);
    std::vector<Ref<GameObject>> _rows;
    PopupSeat _popup;
    bool _leaving = false;
};

}  // namespace zarvel
