/*
 * Small stateless helpers that panels share for showing windows, wiring buttons and colouring a
 * row of choices. Each accepts an unset reference and skips it, so a panel need not check its
 * designer fields first.
 */
#include "Game/UI/PanelWindow.h"

#include <utility>

#include "Platform/Core/GameObject.h"
#include "Platform/Core/Input.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

namespace zarvel {

void PanelWindow::ShowOnTop(const Ref<GameObject>& window) {
    if (GameObject* w = window.Get()) {
        w->SetActive(true);
        w->SetAsLastSibling();
    }
}

void PanelWindow::SetShowing(const Ref<GameObject>& window, bool show) {
    if (GameObject* w = window.Get()) w->SetActive(show);
}

bool PanelWindow::IsShowing(const Ref<GameObject>& window) {
    const GameObject* w = window.Get();
    // A window under an inactive parent counts as hidden, even if it is switched on itself.
    return w && w->activeInHierarchy();
}

void PanelWindow::OnClick(const Object* owner, const Ref<Button>& button,
                          std::function<void()> action) {
    if (Button* b = button.Get()) b->onClick.AddListener(std::move(action), owner);
}

void PanelWindow::OnChoice(const Object* owner, const std::vector<Ref<Button>>& row, size_t count,
                           const std::function<void(int)>& choose) {
    // Buttons past count get no listener: with a row of 5 and a count of 3, only 0 to 2 respond.
    // The handler copies choose and i, because it runs long after this call has returned.
    for (size_t i = 0; i < row.size() && i < count; ++i)
        OnClick(owner, row[i], [choose, i] { choose(static_cast<int>(i)); });
}

void PanelWindow::MarkChosen(const std::vector<Ref<Button>>& row, int chosen) {
    for (size_t i = 0; i < row.size(); ++i) {
        Button* b = row[i].Get();
        if (!b) continue;
        // An index outside the row, such as -1, marks every button as not chosen.
        const bool on = static_cast<int>(i) == chosen;
        if (Image* image = b->GetComponent<Image>()) image->color = on ? ACCENT : MUTED;
        if (Text* label = b->gameObject()->GetComponentInChildren<Text>(true))
            label->color = on ? DARK : Color::White();
    }
}

bool PanelWindow::EnterPressed() {
    // Alt+Enter is left out because KeyboardShortcuts uses it to toggle full screen.
    return Input::GetKeyDown(Key::Enter) && !Input::GetKey(Key::Alt);
}

}  // namespace zarvel
