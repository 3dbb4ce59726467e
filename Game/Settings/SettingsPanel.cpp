/*
 * Runs the settings window and the question asked before a reset, by mouse and by keyboard. Start
 * wires the buttons to their handlers and joins the popup registry, while Update turns key presses
 * into MoveFocus and Activate. A changed setting goes through GameSettings, which applies and
 * stores it, and then Refresh redraws the panel from GameSettings::Live, so the panel itself
 * remembers only where the focus is. Keys count only while the window shows and is the topmost
 * popup.
 */
#include "Game/Settings/SettingsPanel.h"

#include "Game/Settings/GameSettings.h"
#include "Game/UI/PanelWindow.h"
#include "Platform/Core/Input.h"
#include "Platform/Core/Time.h"
#include "Platform/Text/Format.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/PopupRegistry.h"
#include "Platform/UI/Text.h"

namespace zarvel {

namespace {
constexpr Color FOCUS{0.165f, 0.227f, 0.302f, 1.0f};        // #2A3A4D: the focused row
constexpr Color RED{0.922f, 0.341f, 0.341f, 1.0f};          // #EB5757: the reset
constexpr Color FOCUS_RED{1.0f, 0.502f, 0.502f, 1.0f};      // the reset, focused
constexpr Color FOCUS_MUTED{0.353f, 0.439f, 0.565f, 1.0f};  // #5A7090: a muted answer, focused

void Tint(const Ref<Button>& button, Color color) {
    if (Button* b = button.Get())
        if (Image* image = b->GetComponent<Image>()) image->color = color;
}
}  // namespace

void SettingsPanel::Describe(FieldTable<SettingsPanel>& t) {
    t.Group("界面引用");
    t.Field("window", &SettingsPanel::window).Tooltip("设置面板（打开时显示）");
    // The order matters: Refresh compares an entry's index with _focus, so a background out of
    // place would light up for the wrong row.
    t.Field("rowBackgrounds", &SettingsPanel::rowBackgrounds)
        .Tooltip("每行的底色：音量、语言、配色、速度、全屏、重置、关闭；键盘焦点所在的一行变亮");
    t.Field("volumeDownButton", &SettingsPanel::volumeDownButton).Tooltip("音量减 10%");
    t.Field("volumeUpButton", &SettingsPanel::volumeUpButton).Tooltip("音量加 10%");
    t.Field("volumeText", &SettingsPanel::volumeText).Tooltip("当前音量");
    t.Field("languageButtons", &SettingsPanel::languageButtons).Tooltip("语言：中文、English");
    t.Field("paletteButtons", &SettingsPanel::paletteButtons).Tooltip("配色：标准、色盲安全");
    t.Field("speedButtons", &SettingsPanel::speedButtons).Tooltip("游戏速度：1×、2×、3×");
    t.Field("fullscreenButtons", &SettingsPanel::fullscreenButtons).Tooltip("全屏：开、关");
    t.Field("resetButton", &SettingsPanel::resetButton).Tooltip("重置进度（先询问）");
    t.Field("closeButton", &SettingsPanel::closeButton).Tooltip("关闭设置");
    t.Field("confirmWindow", &SettingsPanel::confirmWindow).Tooltip("重置前的确认");
    t.Field("confirmButton", &SettingsPanel::confirmButton).Tooltip("确认重置");
    t.Field("cancelButton", &SettingsPanel::cancelButton).Tooltip("取消重置");
}

void SettingsPanel::Start() {
    // The mouse buttons pass no wrap, so a click at either end stays there through the clamp in
    // SetVolume.
    PanelWindow::OnClick(this, volumeDownButton,
                         [this] { StepVolume(-GameSettings::VOLUME_STEP, false); });
    PanelWindow::OnClick(this, volumeUpButton,
                         [this] { StepVolume(GameSettings::VOLUME_STEP, false); });
    // The button's index picks the entry in LANGUAGES, so the buttons must be listed in that
    // array's order.
    PanelWindow::OnChoice(this, languageButtons, GameSettings::LANGUAGE_COUNT, [this](int i) {
        GameSettings::SetLanguage(GameSettings::LANGUAGES[i]);
        Refresh();
    });
    PanelWindow::OnChoice(this, paletteButtons, 2, [this](int i) {
        GameSettings::SetPalette(i == 0 ? FactionPalette::Kind::Standard
                                        : FactionPalette::Kind::Safe);
        Refresh();
    });
    // Button 0 stands for speed 1, hence the added one here and the subtracted one in Refresh.
    PanelWindow::OnChoice(this, speedButtons, 3, [this](int i) {
        GameSettings::SetGameSpeed(i + 1);
        Refresh();
    });
    // Button 0 is on and button 1 is off, the reverse of the bool's own values; Refresh marks them
    // the same way round.
    PanelWindow::OnChoice(this, fullscreenButtons, 2, [this](int i) {
        GameSettings::SetFullscreen(i == 0);
        Refresh();
    });
    PanelWindow::OnClick(this, resetButton, [this] { AskReset(); });
    PanelWindow::OnClick(this, closeButton, [this] { Close(); });
    PanelWindow::OnClick(this, confirmButton, [this] { ConfirmReset(); });
    PanelWindow::OnClick(this, cancelButton, [this] { CancelReset(); });
    PopupRegistry::Popup popup;
    popup.name = POPUP_NAME;
    popup.order = POPUP_ORDER;
    popup.isShowing = [this] { return IsShowing(); };
    // Escape answers the question "no" first, then closes the panel.
    popup.close = [this] {
        if (IsConfirming())
            CancelReset();
        else
            Close();
    };
    popup.takesKeys = true;
    _popup.Join(std::move(popup));
    PanelWindow::Hide(window);
    PanelWindow::Hide(confirmWindow);
}

void SettingsPanel::OnDestroy() {
    // The popup's callbacks capture this, so they must not stay registered once the component is
    // gone.
    _popup.Leave();
}

void SettingsPanel::Open() {
    _focus = VolumeRow;
    // Hidden before the panel appears, so that it never opens with the reset question already up.
    PanelWindow::Hide(confirmWindow);
    PanelWindow::ShowOnTop(window);
    Refresh();
}

void SettingsPanel::Close() {
    PanelWindow::Hide(confirmWindow);
    PanelWindow::Hide(window);
}

bool SettingsPanel::IsShowing() const {
    return PanelWindow::IsShowing(window);
}

bool SettingsPanel::IsConfirming() const {
    return IsShowing() && PanelWindow::IsShowing(confirmWindow);
}

void SettingsPanel::Update() {
    if (!IsShowing()) return;
    if (!_popup.IsTopmost()) return;  // another popup above has the keys
    // Left and Right move between rows just as Up and Down do; a value changes only through Enter.
    if (Input::GetKeyDown(Key::Tab) || Input::GetKeyDown(Key::Down) ||
        Input::GetKeyDown(Key::Right))
        MoveFocus(1);
    if (Input::GetKeyDown(Key::Up) || Input::GetKeyDown(Key::Left)) MoveFocus(-1);
    // Read after the moves, so an arrow and Enter pressed in the same frame act on the newly
    // focused row.
    if (PanelWindow::EnterPressed()) Activate();
}

void SettingsPanel::MoveFocus(int step) {
    if (IsConfirming()) {
        // The remainder keeps its sign in C++, so the count is added and the remainder taken
        // again: stepping back from 0 gives (-1 % 2 + 2) % 2 = 1. The rows below wrap the same
        // way.
        _confirmFocus = ((_confirmFocus + step) % 2 + 2) % 2;
    } else {
        _focus = ((_focus + step) % ROW_COUNT + ROW_COUNT) % ROW_COUNT;
    }
    Refresh();
}

void SettingsPanel::Activate() {
    if (IsConfirming()) {
        if (_confirmFocus == 0)
            ConfirmReset();
        else
            CancelReset();
        // Keeps the key press that answered the question from also acting on the row behind it.
        return;
    }
    const GameSettings now = GameSettings::Live();
    switch (_focus) {
        case VolumeRow:
            StepVolume(GameSettings::VOLUME_STEP, true);
            // StepVolume redraws by itself, as does AskReset; the cases that break rely on the
            // Refresh at the end.
            return;
        case LanguageRow:
            // From the last language the remainder starts over, (1 + 1) % 2 = 0, and an unknown
            // one, index -1, also leads to 0.
            GameSettings::SetLanguage(
                GameSettings::LANGUAGES[(GameSettings::LanguageIndex(now.language) + 1) %
                                        GameSettings::LANGUAGE_COUNT]);
            break;
        case PaletteRow:
            GameSettings::SetPalette(now.palette == FactionPalette::Kind::Safe
                                         ? FactionPalette::Kind::Standard
                                         : FactionPalette::Kind::Safe);
            break;
        case SpeedRow:
            GameSettings::SetGameSpeed(now.gameSpeed >= Time::MAX_GAME_SPEED ? Time::MIN_GAME_SPEED
                                                                             : now.gameSpeed + 1);
            break;
        case FullscreenRow:
            GameSettings::SetFullscreen(!now.fullscreen);
            break;
        case ResetRow:
            AskReset();
            return;
        case CloseRow:
            Close();
            return;
        default:
            return;
    }
    Refresh();
}

void SettingsPanel::StepVolume(int step, bool wrap) {
    // Steps from the live volume. At 100 a step of 10 gives 110, which becomes 0 with wrap and is
    // held at 100 by SetVolume without it.
    int volume = GameSettings::Live().volume + step;
    // Enter only goes up: past 100 % it starts again from silence.
    if (wrap && volume > 100) volume = 0;
    GameSettings::SetVolume(volume);
    Refresh();
}

void SettingsPanel::AskReset() {
    // Starts on the cancel answer, so a second press of Enter dismisses the question instead of
    // clearing the progress.
    _confirmFocus = 1;
    PanelWindow::ShowOnTop(confirmWindow);
    Refresh();
}

void SettingsPanel::CancelReset() {
    PanelWindow::Hide(confirmWindow);
    Refresh();
}

void SettingsPanel::ConfirmReset() {
    if (!IsConfirming()) return;  // never without the question answered
    // Closed first, as the reset can go on to reload the menu scene.
    Close();
    GameSettings::ResetProgress();
}

void SettingsPanel::Refresh() {
    const GameSettings now = GameSettings::Live();
    if (Text* t = volumeText.Get()) t->text = Format(VOLUME_FORMAT, now.volume);
    PanelWindow::MarkChosen(languageButtons, GameSettings::LanguageIndex(now.language));
    PanelWindow::MarkChosen(paletteButtons, now.palette == FactionPalette::Kind::Safe ? 1 : 0);
    PanelWindow::MarkChosen(speedButtons, now.gameSpeed - 1);
    PanelWindow::MarkChosen(fullscreenButtons, now.fullscreen ? 0 : 1);
    // While the question shows, no row is lit and the highlight moves to its two answers.
    // _confirmFocus keeps its value after the question closes, which is why the tints test
    // confirming as well.
    const bool confirming = IsConfirming();
    for (size_t i = 0; i < rowBackgrounds.size(); ++i)
        if (Image* bg = rowBackgrounds[i].Get())
            bg->color = !confirming && static_cast<int>(i) == _focus ? FOCUS : PanelWindow::DARK;
    Tint(confirmButton, confirming && _confirmFocus == 0 ? FOCUS_RED : RED);
    Tint(cancelButton, confirming && _confirmFocus == 1 ? FOCUS_MUTED : PanelWindow::MUTED);
}

}  // namespace zarvel
