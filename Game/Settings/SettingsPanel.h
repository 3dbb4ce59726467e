#pragma once

#include <vector>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/UI/PopupSeat.h"

namespace zarvel {

class Button;
class Image;
class Text;

// The settings panel, from the main menu and the pause overlay: sound volume, language, palette,
// game speed, full screen and a reset of the progress that asks first. Every change applies at once
// and is stored (GameSettings). It is a popup (Escape closes it, or the question first) and, on
// top, it has the keys: Tab and the arrows move the focus between rows, Enter changes the focused
// row.
class SettingsPanel final : public Component {
public:
    static constexpr const char* POPUP_NAME = "Settings";
    static constexpr int POPUP_ORDER = 50;
    static constexpr const char* VOLUME_FORMAT = "{0}%";

    enum Row {
        VolumeRow,
        LanguageRow,
        PaletteRow,
        SpeedRow,
        FullscreenRow,
        ResetRow,
        CloseRow,
        ROW_COUNT
    };

    // Designer settings.
    Ref<GameObject> window;                  // shown by Open, hidden by Close
    std::vector<Ref<Image>> rowBackgrounds;  // one per row, in order; the focused one lights up
    Ref<Button> volumeDownButton;
    Ref<Button> volumeUpButton;
    Ref<Text> volumeText;
    std::vector<Ref<Button>> languageButtons;    // 中文, English (GameSettings::LANGUAGES)
    std::vector<Ref<Button>> paletteButtons;     // standard, colour-blind safe
    std::vector<Ref<Button>> speedButtons;       // 1×, 2×, 3×
    std::vector<Ref<Button>> fullscreenButtons;  // on, off
    Ref<Button> resetButton;
    Ref<Button> closeButton;
    Ref<GameObject> confirmWindow;  // "重置进度？", shown over the panel until answered
    Ref<Button> confirmButton;
    Ref<Button> cancelButton;

    static void Describe(FieldTable<SettingsPanel>& t);

    // Also actions for buttons in scene files ("SettingsPanel.Open", ".Close").
    void Open();
    void Close();
    bool IsShowing() const;

    int Focus() const { return _focus; }
    // One row on (or back, for a negative step), wrapping around; between the two answers while
    // the question shows.
    void MoveFocus(int step);
    // Enter: changes the focused row, or gives the focused answer.
    void Activate();

    void AskReset();
    bool IsConfirming() const;
    void ConfirmReset();
    void CancelReset();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StepVolume(int step, bool wrap);
    void Refresh();
    int _focus = VolumeRow;
    int _confirmFocus = 1;  // 0: reset, 1: cancel (the safe answer first)
    PopupSeat _popup;
};

}  // namespace zarvel
