/*
 * Fills a window with one row per reached level and starts the level whose row is tapped. Start
 * hides the window and the row template and joins the popup handling, which OnDestroy leaves
 * again. Open shows the window and rebuilds the rows from LevelManager, so names, best times and
 * marks are read afresh each time. A row's click passes through Choose to
 * LevelManager::StartLevel, and _leaving blocks further taps once a start has been accepted.
 */
#include "Game/Save/LevelSelectPanel.h"

#include <algorithm>
#include <cmath>

#include "Game/Save/LevelManager.h"
#include "Game/UI/Level/TutorialGuide.h"
#include "Game/UI/PanelWindow.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Log.h"
#include "Platform/Language/LocalText.h"
#include "Platform/Text/Format.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

namespace zarvel {

void LevelSelectPanel::Describe(FieldTable<LevelSelectPanel>& t) {
    t.Group("界面引用");
    t.Field("window", &LevelSelectPanel::window).Tooltip("选关面板（打开时显示）");
    t.Field("rowTemplate", &LevelSelectPanel::rowTemplate)
        .Tooltip("关卡行模板：按钮，子物体 Name、Detail、Mark 为文本");
    t.Field("rowsContainer", &LevelSelectPanel::rowsContainer).Tooltip("关卡行的父物体");
    t.Field("closeButton", &LevelSelectPanel::closeButton).Tooltip("返回主菜单");
    t.Group("排列");
    t.Field("rowWidth", &LevelSelectPanel::rowWidth).Min(1.0f).Tooltip("行宽");
    t.Field("rowHeight", &LevelSelectPanel::rowHeight).Min(48.0f).Tooltip("行高（至少 48）");
    t.Field("rowSpacing", &LevelSelectPanel::rowSpacing).Min(0.0f).Tooltip("行间距");
}

void LevelSelectPanel::Start() {
    PanelWindow::OnClick(this, closeButton, [this] { Close(); });
    PanelWindow::Hide(rowTemplate);
    PanelWindow::Hide(window);
    // Both callbacks capture this, so the seat must be left in OnDestroy, before the panel is
    // gone.
    _popup.Join(
        {"LevelSelect", 20, false, false, [this] { return IsShowing(); }, [this] { Close(); }});
}

void LevelSelectPanel::OnDestroy() {
    _popup.Leave();
}

bool LevelSelectPanel::IsShowing() const {
    return PanelWindow::IsShowing(window);
}

void LevelSelectPanel::Open() {
    // Lets a reopened panel take taps again after an earlier choice had set the flag.
    _leaving = false;
    PanelWindow::ShowOnTop(window);
    Rebuild();
}

void LevelSelectPanel::Close() {
    PanelWindow::Hide(window);
}

// Negative input counts as zero and the fraction is dropped: 125.9 becomes 125, shown as 2:05.
// Minutes are not split into hours, so 3600 gives 60:00.
std::string LevelSelectPanel::FormatTime(double seconds) {
    const long long whole = static_cast<long long>(std::floor(std::max(seconds, 0.0)));
    const long long s = whole % 60;
    return std::to_string(whole / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

void LevelSelectPanel::Choose(int index) {
    if (_leaving) return;  // one tap starts one level
    LevelManager* levels = LevelManager::Instance.Get();
    if (!levels) return;
    Log::Info(Format("[LevelSelect] 选择关卡 {0}", index + 1));
    // StartLevel returns false while a load runs or for a level not reached; the flag then stays
    // clear and the rows still respond.
    _leaving = levels->StartLevel(index);
}

void LevelSelectPanel::PlayTutorial() {
    if (_leaving) return;
    // Requested before the level load begins, but after the _leaving check, so a tap during a
    // start adds no request.
    TutorialGuide::RequestAgain();
    Log::Info("[LevelSelect] 再看教程");
    Choose(0);
}

void LevelSelectPanel::Rebuild() {
    for (const Ref<GameObject>& row : _rows)
        if (GameObject* r = row.Get()) {
            // Switched off first, so the old row is out of view whenever Destroy takes effect.
            r->SetActive(false);
            Object::Destroy(r);
        }
    _rows.clear();
    LevelManager* levels = LevelManager::Instance.Get();
    GameObject* templ = rowTemplate.Get();
    GameObject* container = rowsContainer.Get();
    if (!levels || !templ || !container) {
        Log::Error(Format("LevelSelectPanel '{0}': no {1}; the level select lists nothing",
                          gameObject()->GetName(),
                          !levels ? "LevelManager" : (!templ ? "rowTemplate" : "rowsContainer")));
        return;
    }
    const int count = levels->ReachedLevelCount();
    // Rounded up, so the left column takes the odd row: 5 levels give 3 on the left and 2 on the
    // right. With no levels this is 0, but then the loop dividing by it does not run.
    const int perColumn = (count + COLUMNS - 1) / COLUMNS;
    // Rows fill the left column first from the container's top, the columns centred in it.
    const float columns = static_cast<float>(count > 1 ? COLUMNS : 1);
    // The centre of the first column. At the default sizes two columns span 890, so it lies at
    // -225 and the second at 225; a single level sits at 0.
    const float left = -0.5f * (columns * rowWidth + (columns - 1.0f) * rowSpacing) + rowWidth / 2;
    const RectTransform* area = container->GetComponent<RectTransform>();
    const float top = (area ? area->sizeDelta.y / 2 : 0.0f) - rowHeight / 2;
    for (int i = 0; i < count; ++i) {
        GameObject* row = Engine::Current().Instantiate(templ, container);
        if (!row) continue;
        row->SetName("Level" + std::to_string(i + 1));
        if (RectTransform* rect = row->GetComponent<RectTransform>()) {
            rect->sizeDelta = {rowWidth, rowHeight};
            rect->anchoredPosition = {
                left + static_cast<float>(i / perColumn) * (rowWidth + rowSpacing),
                top - static_cast<float>(i % perColumn) * (rowHeight + rowSpacing)};
        }
        const double best = levels->BestTime(i);
        auto set = [row](const char* child, LocalText text) {
            if (GameObject* c = row->FindChild(child))
                if (Text* t = c->GetComponent<Text>()) t->SetText(std::move(text));
        };
        // The level's name and goal are the designer's words, each translated on its own.
        set("Name",
            LocalText::Format("{0}. {1}", i + 1, LocalText::Tr(levels->LevelDisplayName(i))));
        set("Detail", best >= 0.0 ? LocalText::Format(BEST_TIME_FORMAT, FormatTime(best))
                                  : LocalText(levels->LevelGoal(i)));
        set("Mark", levels->IsLevelCompleted(i) ? LocalText(COMPLETED_MARK) : LocalText());
        // The index is captured by value, so each row keeps its own level after the loop moves on.
        if (Button* b = row->GetComponent<Button>())
            b->onClick.AddListener([this, i] { Choose(i); }, this);
        row->SetActive(true);
        _rows.push_back(row);
    }
}

}  // namespace zarvel
