/*
 * Runs the menu's shop panel and a free-gold button whose uses run out and recover over time.
 * Start loads the stored uses and countdown, then starts a routine that sleeps while the uses are
 * full and otherwise counts down, giving one back per interval. A press draws a random amount,
 * passes it to the gold manager, takes one use away and plays the rising gain text. Uses are
 * stored at each change, the countdown about once a second, together with the wall-clock time that
 * lets a restart subtract the time spent closed.
 */
#include "Game/Shop/MainUIManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "Game/Shop/GoldManager.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Random.h"
#include "Platform/Core/Time.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Storage/PrefsStore.h"
#include "Platform/Text/Format.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

namespace zarvel {

namespace {
// Whole seconds of a duration, saturated: a value from a file may be any float.
int64_t WholeSeconds(float seconds) {
    // Written as a negated comparison so that NaN also gives 0.
    if (!(seconds > 0.0f)) return 0;
    // Capped before the cast, because converting a float outside the range of int64_t is
    // undefined.
    if (seconds >= 1e15f) return 1000000000000000;
    return static_cast<int64_t>(std::floor(seconds));
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A whole decimal number filling the text (surrounding blanks allowed); false on anything else,
// an overflow included.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
    text = Trim(text);
    // from_chars doesn't accept a leading plus, so it is taken off here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Parsing must reach the end of the text: "12x" stops at the x and fails.
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

void MainUIManager::Describe(FieldTable<MainUIManager>& t) {
    t.Group("界面控制");
    t.Field("shopPanel", &MainUIManager::shopPanel).Tooltip("商店面板");
    t.Field("shopToggleBtn", &MainUIManager::shopToggleBtn).Tooltip("打开/关闭商店的按钮");
    t.Field("panelFadeTime", &MainUIManager::panelFadeTime)
        .Min(0.0)
        .Tooltip("面板淡入淡出时间（秒）");
    t.Field("shopCanvasGroup", &MainUIManager::shopCanvasGroup).Tooltip("为空时直接显示/隐藏");
    t.Group("金币获取系统");
    t.Field("goldButton", &MainUIManager::goldButton).Tooltip("免费金币按钮");
    t.Field("minGold", &MainUIManager::minGold).Tooltip("最少获得金币");
    t.Field("maxGold", &MainUIManager::maxGold).Tooltip("最多获得金币（包含）");
    t.Field("countdownText", &MainUIManager::countdownText).Tooltip("恢复倒计时");
    t.Field("remainText", &MainUIManager::remainText).Tooltip("剩余次数");
    t.Field("gainText", &MainUIManager::gainText).Tooltip("领取后在按钮上升起的“+N”");
    t.Field("gainRiseSeconds", &MainUIManager::gainRiseSeconds)
        .Range(0.1, 5.0)
        .Tooltip("“+N”升起的时间（秒，真实时间）");
    t.Field("gainRisePixels", &MainUIManager::gainRisePixels).Tooltip("“+N”升起的高度（像素）");
    t.Group("次数配置");
    t.Field("storageKey", &MainUIManager::storageKey);
    t.Field("timeStorageKey", &MainUIManager::timeStorageKey);
    t.Field("defaultMaxTimes", &MainUIManager::defaultMaxTimes).Min(1).Tooltip("默认最大次数");
    t.Field("recoverInterval", &MainUIManager::recoverInterval)
        .Range(1.0, MAX_RECOVER_INTERVAL)
        .Tooltip("恢复一次所需时间（秒）");
    t.Field("currentClickTimes", &MainUIManager::currentClickTimes).Min(0);
    t.Field("maxClickTimes", &MainUIManager::maxClickTimes).Min(0);
    t.Field("remainingRecoveryTime", &MainUIManager::remainingRecoveryTime)
        .Range(0.0, MAX_RECOVER_INTERVAL);
}

bool MainUIManager::IsShopShowing() const {
    const GameObject* panel = shopPanel.Get();
    if (!panel || !panel->activeInHierarchy()) return false;
    const CanvasGroup* group = shopCanvasGroup.Get();
    return !group || group->blocksRaycasts;  // fading out counts as closed
}

void MainUIManager::OnDestroy() {
    _popup.Leave();
}

void MainUIManager::Start() {
    _popup.Join({"Shop", 40, false, false, [this] { return IsShopShowing(); },
                 [this] {
                     // ToggleShop would open a closed panel, so the close callback checks first.
                     if (IsShopShowing()) ToggleShop();
                 }});
    LoadClickData();
    LoadRecoveryProgress();
    if (GameObject* panel = shopPanel.Get()) panel->SetActive(false);
    if (Button* b = shopToggleBtn.Get()) b->onClick.AddListener([this] { ToggleShop(); }, this);
    if (Button* b = goldButton.Get()) b->onClick.AddListener([this] { GrantFreeGold(); }, this);
    UpdateDisplay();
    // Started after both loads, because the routine takes its starting point from the loaded uses
    // and remaining time.
    StartRoutine(RecoveryMonitor());
}

// Reads "available|maximum", so "2|5" means 2 uses of 5. With nothing stored the default text
// gives 0 available, and the first use has to recover.
void MainUIManager::LoadClickData() {
    const std::string text = Prefs::GetString(storageKey, Format("0|{0}", defaultMaxTimes));
    const size_t bar = text.find('|');
    int available = 0;
    int maximum = 0;
    if (bar == std::string::npos || !ParseWhole(std::string_view(text).substr(0, bar), available) ||
        !ParseWhole(std::string_view(text).substr(bar + 1), maximum)) {
        ResetStorageData();
        return;
    }
    // The maximum first, so that a stored maximum below 1 still gives a valid range.
    maxClickTimes = std::max(maximum, 1);
    // Stored "9|3" becomes 3 of 3, and "7|0" becomes 1 of 1.
    currentClickTimes = std::clamp(available, 0, maxClickTimes);
}

void MainUIManager::LoadRecoveryProgress() {
    float remaining = Prefs::GetFloat(timeStorageKey, recoverInterval);
    // A stored value is untrusted: never more than one interval, never below nothing.
    remaining =
        std::isnan(remaining) ? recoverInterval : std::clamp(remaining, 0.0f, recoverInterval);
    int64_t lastExit = 0;
    // An unreadable exit time counts as 0, which means none was recorded and skips the subtraction
    // below.
    if (!ParseWhole(Prefs::GetString(LAST_EXIT_TIME_KEY, "0"), lastExit)) lastExit = 0;
    if (lastExit > 0) {
        // A clock set back while the app was closed gives no time away, and takes none.
        const int64_t ticks = std::max<int64_t>(Time::LocalNowTicks() - lastExit, 0);
        const double elapsed = static_cast<double>(ticks) / Time::TICKS_PER_SECOND;
        // With 200 seconds left, 60 seconds closed leave 140, and ten minutes closed leave 0. The
        // surplus is dropped, so a long absence brings back one use at most.
        remaining = static_cast<float>(std::max(static_cast<double>(remaining) - elapsed, 0.0));
    }
    remainingRecoveryTime = remaining;
}

void MainUIManager::UpdateDisplay() {
    if (Button* b = goldButton.Get()) b->SetInteractable(currentClickTimes > 0);
    if (Text* t = remainText.Get()) t->text = Format("{0}/{1}", currentClickTimes, maxClickTimes);
    if (Text* t = countdownText.Get())
        t->gameObject()->SetActive(currentClickTimes < maxClickTimes);
}

void MainUIManager::ShowCountdown() {
    Text* t = countdownText.Get();
    if (!t) return;
    // Minutes and seconds of the duration; whole hours are not shown.
    const DurationParts parts = SplitDuration(remainingRecoveryTime);
    // A remaining time of 3725 seconds shows as 02:05.
    t->text = Format("{0:D2}:{1:D2}", parts.minutes, parts.seconds);
}

void MainUIManager::SaveClickData() {
    Prefs::SetString(storageKey, Format("{0}|{1}", currentClickTimes, maxClickTimes));
    Prefs::Save();
}

void MainUIManager::SaveRecoveryProgress(bool force) {
    // Writing the file every frame costs far more than a frame can spare on a phone; once per
    // shown second keeps what a restart reads within the second the countdown showed.
    const int64_t shown = WholeSeconds(remainingRecoveryTime);
    // Compares whole seconds, so of all the frames within one shown second only the first gets
    // past this.
    if (!force && shown == _lastStoredSecond) return;
    _lastStoredSecond = shown;
    Prefs::SetFloat(timeStorageKey, remainingRecoveryTime);
    // The remaining time and this clock reading belong together: LoadRecoveryProgress subtracts
    // the time since the reading from that remainder.
    Prefs::SetString(LAST_EXIT_TIME_KEY, std::to_string(Time::LocalNowTicks()));
    // A large store (thousands of keys) is rewritten whole by every flush: one second apart per
    // 64 KiB of it, a minute at most. The values in memory still follow every second, and a
    // pause or quit writes them at once.
    const double interval = std::clamp(
        std::ceil(static_cast<double>(Prefs::Current().FileBytes()) / (64.0 * 1024.0)), 1.0, 60.0);
    const double now = Time::time();
    // A 200 KiB store gives ceil(3.125), so 4 seconds between flushes. Up to 64 KiB the interval
    // is 1 and this test never holds a flush back. A negative _lastFlushTime means none has
    // happened yet.
    if (!force && interval > 1.0 && _lastFlushTime >= 0.0 && now - _lastFlushTime < interval)
        return;
    _lastFlushTime = now;
    Prefs::Save();
    ++_recoveryFlushes;
}

Routine MainUIManager::RecoveryMonitor() {
    while (true) {
        // Sleeps while the uses are full. With an interval of 300 and 120 seconds remaining, the
        // start below is placed 180 seconds in the past.
        co_await WaitUntil([this] { return currentClickTimes < maxClickTimes; });
        // Goes on from where the stored remaining time left the cycle.
        double start = Time::time() - (recoverInterval - remainingRecoveryTime);
        // No whole second is negative, so the first pass of a cycle always stores its progress.
        _lastStoredSecond = -1;
        while (currentClickTimes < maxClickTimes) {
            const double elapsed = Time::time() - start;
            remainingRecoveryTime =
                static_cast<float>(std::max(static_cast<double>(recoverInterval) - elapsed, 0.0));
            if (elapsed >= recoverInterval) {
                ++currentClickTimes;
                // The next cycle counts from now, so time beyond the interval isn't carried over
                // and a pass gives back one use at most.
                start = Time::time();
                remainingRecoveryTime = recoverInterval;
                SaveClickData();
                UpdateDisplay();
            }
            ShowCountdown();
            SaveRecoveryProgress(false);
            co_await NextFrame();
        }
        remainingRecoveryTime = recoverInterval;
        // The finished cycle's remainder is removed, since LoadRecoveryProgress takes
        // recoverInterval when the key is missing.
        Prefs::DeleteKey(timeStorageKey);
        co_await NextFrame();
    }
}

void MainUIManager::GrantFreeGold() {
    if (currentClickTimes <= 0) return;
    // A reversed range is the designer's slip, not a reason for an undefined draw.
    const int lo = std::min(minGold, maxGold);
    // Kept one below the largest int so that hi + 1 can't overflow. A range set as 100 to 10 draws
    // from Range(10, 101), the bound being one past the highest amount.
    const int hi = std::min(std::max(minGold, maxGold), std::numeric_limits<int>::max() - 1);
    const int amount = Random::Range(lo, hi + 1);
    // A range reaching below 1 can draw nothing to add; the press is used up all the same.
    if (amount > 0)
        if (GoldManager* gold = GoldManager::Instance.Get()) gold->AddGold(amount);
    currentClickTimes = std::max(currentClickTimes - 1, 0);
    SaveClickData();
    UpdateDisplay();
    ShowGain(amount);
}

void MainUIManager::ShowGain(int amount) {
    Text* text = gainText.Get();
    if (!text) return;
    RectTransform* rect = text->GetComponent<RectTransform>();
    // The resting position is read once. Read again during a rise, it would be the raised
    // position, and each quick press would start the text higher.
    if (rect && !_gainStartKnown) {
        _gainStart = rect->anchoredPosition;
        _gainStartKnown = true;
    }
    text->text = Format("+{0}", amount);
    text->gameObject()->SetActive(true);
    // Two rises would write the same position and colour every frame, so the earlier one is
    // stopped.
    if (_gainRoutine) StopRoutine(_gainRoutine);
    _gainRoutine = StartRoutine(RiseGain());
}

Routine MainUIManager::RiseGain() {
    float elapsed = 0.0f;
    while (true) {
        Text* text = gainText.Get();
        if (!text) co_return;
        // The floor of 0.01 keeps a zero duration from dividing by zero. With 1 second and 40
        // pixels, 0.75 seconds in puts the text 30 pixels up at half opacity.
        const float t = std::clamp(elapsed / std::max(gainRiseSeconds, 0.01f), 0.0f, 1.0f);
        if (RectTransform* rect = text->GetComponent<RectTransform>())
            rect->anchoredPosition = {_gainStart.x, _gainStart.y + t * gainRisePixels};
        // Fully there for the first half, then fading out.
        text->color.a = t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2.0f;
        // Tested after drawing, so the final position and zero opacity are applied before the text
        // is hidden.
        if (t >= 1.0f) break;
        elapsed += Time::unscaledDeltaTime();
        co_await NextFrame();
    }
    if (Text* text = gainText.Get()) text->gameObject()->SetActive(false);
}

void MainUIManager::ResetStorageData() {
    currentClickTimes = 0;
    maxClickTimes = std::max(defaultMaxTimes, 1);
    remainingRecoveryTime = recoverInterval;
    // Without this the countdown of the discarded state could be read again by a later load.
    Prefs::DeleteKey(timeStorageKey);
    SaveClickData();
    UpdateDisplay();
}

void MainUIManager::UpgradeMaxTimes(int increment) {
    // Added in 64 bits so a large increment can't overflow. With 2 uses of 3, an increment of -5
    // wants -2 and ends at 1 of 1. Raising the maximum adds no uses; they have to recover.
    const int64_t wanted = static_cast<int64_t>(maxClickTimes) + increment;
    const int newMax =
        static_cast<int>(std::clamp<int64_t>(wanted, 1, std::numeric_limits<int>::max()));
    currentClickTimes = std::min(currentClickTimes, newMax);
    maxClickTimes = newMax;
    SaveClickData();
    UpdateDisplay();
}

void MainUIManager::SimulateFiveMinutesOffline() {
    // Five minutes as 300 seconds in ticks, the unit LoadRecoveryProgress subtracts in.
    Prefs::SetString(LAST_EXIT_TIME_KEY,
                     std::to_string(Time::LocalNowTicks() - 300 * Time::TICKS_PER_SECOND));
    LoadRecoveryProgress();
    UpdateDisplay();
}

void MainUIManager::ToggleShop() {
    GameObject* panel = shopPanel.Get();
    if (!panel) return;
    // Without a canvas group there is nothing to fade, so the panel switches at once.
    if (!shopCanvasGroup) {
        panel->SetActive(!panel->activeSelf());
        return;
    }
    StartRoutine(panel->activeSelf() ? FadeOut() : FadeIn());
}

Routine MainUIManager::FadeIn() {
    if (GameObject* panel = shopPanel.Get()) panel->SetActive(true);
    // Set before the fade, so IsShopShowing is true from its first frame.
    if (CanvasGroup* g = shopCanvasGroup.Get()) g->blocksRaycasts = true;
    float t = 0.0f;
    // A fade time of 0 skips the loop, and with it the division; the line after the loop then sets
    // full opacity.
    while (t < panelFadeTime) {
        if (CanvasGroup* g = shopCanvasGroup.Get())
            g->alpha = std::clamp(t / panelFadeTime, 0.0f, 1.0f);
        t += Time::deltaTime();
        co_await NextFrame();
    }
    if (CanvasGroup* g = shopCanvasGroup.Get()) g->alpha = 1.0f;
}

Routine MainUIManager::FadeOut() {
    CanvasGroup* group = shopCanvasGroup.Get();
    if (!group) co_return;
    // Cleared first, so the shop counts as closed and takes no presses while it is still visible.
    group->blocksRaycasts = false;
    // Fading from the present opacity avoids a jump: from 0.6, half of the fade time leaves 0.3.
    const float from = group->alpha;
    float t = 0.0f;
    while (t < panelFadeTime) {
        if (CanvasGroup* g = shopCanvasGroup.Get())
            g->alpha = from - from * std::clamp(t / panelFadeTime, 0.0f, 1.0f);
        t += Time::deltaTime();
        co_await NextFrame();
    }
    // The panel stays active until the fade is over, since hiding it sooner would cut the fade
    // off.
    if (GameObject* panel = shopPanel.Get()) panel->SetActive(false);
}

void MainUIManager::OnApplicationPause(bool paused) {
    if (paused) {
        // Forced, so the clock reading is fresh and reaches the file even if this second was
        // already stored or a flush isn't due.
        SaveRecoveryProgress(true);
        return;
    }
    LoadClickData();
    LoadRecoveryProgress();
    UpdateDisplay();
}

void MainUIManager::OnApplicationQuit() {
    SaveRecoveryProgress(true);
    SaveClickData();
}

}  // namespace zarvel
