#pragma once

#include <cstdint>
#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Language/LocalText.h"
#include "Platform/Language/Localization.h"

namespace zarvel {

template <class T>
class FieldTable;
class BattleHistory;
class Button;
class Text;
class UILineGraph;

// The battle report beside the result popup: a "战报" button that appears when the game ends,
// and a panel with the troops and tiles of every faction over the battle, in faction colours,
// and the player's figures (time, tiles captured and lost, peak troops, packets sent).
class BattleReportView final : public Component {
public:
    static inline const TextKey BUTTON_LABEL{"战报"};

    Ref<Button> reportButton;
    Ref<GameObject> reportPanel;
    Ref<Button> closeButton;
    Ref<UILineGraph> troopsGraph;
    Ref<UILineGraph> tilesGraph;
    Ref<Text> troopsMaxLabel;
    Ref<Text> tilesMaxLabel;
    Ref<Text> troopsTimeLabel;
    Ref<Text> tilesTimeLabel;
    Ref<Text> legendText;
    Ref<Text> statsText;

    static void Describe(FieldTable<BattleReportView>& t);

    void ShowReport();
    void HideReport();
    bool IsShown() const;

    // "2:05", "1:02:03".
    static std::string TimeText(double seconds);
    // The top of a chart's scale: 1, 2 or 5 times a power of ten, at least the value.
    static int64_t NiceMax(int64_t value);
    // The player's line of figures.
    static std::string StatsLine(const BattleHistory& history);
    static LocalText StatsText(const BattleHistory& history);
    static inline const TextKey STATS_FORMAT{
        "用时 {0}    攻占 {1:N0}    失守 {2:N0}    兵力峰值 {3:N0}    出兵 {4:N0} 次"};

protected:
    void Start() override;

private:
    void Fill(const BattleHistory& history);
};

}  // namespace zarvel
