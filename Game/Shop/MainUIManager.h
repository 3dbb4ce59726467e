#pragma once

#include <cstdint>
#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Routines/Routine.h"
#include "Platform/UI/PopupSeat.h"

namespace zarvel {

template <class T>
class FieldTable;
class Button;
class CanvasGroup;
class Text;

// The main menu's shop toggle (with its fade) and the free-gold button: a random grant per
// press, a limited number of presses that come back one per recovery interval, counted partly
// across restarts on the wall clock.
class MainUIManager final : public Component {
public:
    static constexpr const char* LAST_EXIT_TIME_KEY = "LastExitTime";

    // 界面控制
    Ref<GameObject> shopPanel;
    Ref<Button> shopToggleBtn;
    float panelFadeTime = 0.3f;
    Ref<CanvasGroup> shopCanvasGroup;
    // 金币获取系统
    Ref<Button> goldButton;
    int minGold = 10;
    int maxGold = 100;
    Ref<Text> countdownText;
    Ref<Text> remainText;
    // "+N" over the button after a grant, rising and fading (empty: not shown).
    Ref<Text> gainText;
    float gainRiseSeconds = 1.0f;  // real time
    float gainRisePixels = 40.0f;
    // 次数配置
    std::string storageKey = "GoldClickData";
    std::string timeStorageKey = "RecoveryProgress";
    int defaultMaxTimes = 3;
    float recoverInterval = 300.0f;
    // The longest recovery a designer may set (and what a stored countdown is clamped to): a day.
    static constexpr double MAX_RECOVER_INTERVAL = 86400.0;
    int currentClickTimes = 0;
    int maxClickTimes = 0;
    float remainingRecoveryTime = 0.0f;

    static void Describe(FieldTable<MainUIManager>& t);

    // Back to no use available and the default maximum.
    void ResetStorageData();
    // Raises (or lowers) the maximum, never below 1; available uses are capped by it.
    void UpgradeMaxTimes(int increment);
    // Test command "模拟5分钟离线": as if the app had been closed five minutes ago.
    void SimulateFiveMinutesOffline();

    void ToggleShop();
    // The shop panel is open (and not fading out).
    bool IsShopShowing() const;
    void GrantFreeGold();

    // How many times the recovery progress reached the store's file (for the benchmark).
    int64_t RecoveryFlushCount() const { return _recoveryFlushes; }

protected:
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void LoadClickData();
    void LoadRecoveryProgress();
    void UpdateDisplay();
    void SaveClickData();
    // Every frame while recovering; the file is written only when the countdown's shown second
    // changes, or always when forced (pause, quit).
    void SaveRecoveryProgress(bool force);
    void ShowCountdown();
    Routine RecoveryMonitor();
    Routine FadeIn();
    Routine FadeOut();
    void ShowGain(int amount);
    Routine RiseGain();

    int64_t _lastStoredSecond = -1;
    int64_t _recoveryFlushes = 0;
    PopupSeat _popup;
    RoutineHandle _gainRoutine;
    Vector2 _gainStart;
    bool _gainStartKnown = false;
    double _lastFlushTime = -1.0;  // game time of the countdown's last write of the file
};

}  // namespace zarvel
