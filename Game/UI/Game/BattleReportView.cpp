/*
 * Turns the recorded history of a battle into a panel with two line graphs, their scale labels, a
 * legend and a line of player figures. Start hides the panel and its button and registers the
 * listeners; the game-end listener reveals the button, whose click runs ShowReport. That call
 * looks up the BattleHistory and hands it to Fill, which rebuilds the contents from it. Widget
 * references are tested before use, so a layout may leave parts out.
 */
#include "Game/UI/Game/BattleReportView.h"

#include <algorithm>
#include <cmath>

#include "Game/Over/AdvancedVictoryManager.h"
#include "Game/Over/BattleHistory.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Text/Format.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UILineGraph.h"

namespace zarvel {

void BattleReportView::Describe(FieldTable<BattleReportView>& t) {
    t.Group("战报");
    t.Field("reportButton", &BattleReportView::reportButton).Tooltip("结束后出现的战报按钮");
    t.Field("reportPanel", &BattleReportView::reportPanel).Tooltip("战报面板");
    t.Field("closeButton", &BattleReportView::closeButton);
    t.Field("troopsGraph", &BattleReportView::troopsGraph).Tooltip("兵力曲线");
    t.Field("tilesGraph", &BattleReportView::tilesGraph).Tooltip("领地曲线");
    t.Field("troopsMaxLabel", &BattleReportView::troopsMaxLabel);
    t.Field("tilesMaxLabel", &BattleReportView::tilesMaxLabel);
    t.Field("troopsTimeLabel", &BattleReportView::troopsTimeLabel);
    t.Field("tilesTimeLabel", &BattleReportView::tilesTimeLabel);
    t.Field("legendText", &BattleReportView::legendText);
    t.Field("statsText", &BattleReportView::statsText);
}

void BattleReportView::Start() {
    if (GameObject* panel = reportPanel.Get()) panel->SetActive(false);
    if (Button* b = reportButton.Get()) {
        b->gameObject()->SetActive(false);
        b->onClick.AddListener([this] { ShowReport(); }, this);
    }
    if (Button* b = closeButton.Get()) b->onClick.AddListener([this] { HideReport(); }, this);
    // The listener ignores its bool, so the report button appears after a victory and a defeat
    // alike.
    if (AdvancedVictoryManager* victory = AdvancedVictoryManager::Instance.Get())
        victory->AddGameEndListener(
            [this](bool) {
                if (Button* b = reportButton.Get()) b->gameObject()->SetActive(true);
            },
            this);
}

void BattleReportView::ShowReport() {
    // The panel is filled before it is activated. When no history is found it still opens, with
    // whatever its widgets already held.
    if (const BattleHistory* history = BattleHistory::Find()) Fill(*history);
    if (GameObject* panel = reportPanel.Get()) panel->SetActive(true);
}

void BattleReportView::HideReport() {
    if (GameObject* panel = reportPanel.Get()) panel->SetActive(false);
}

bool BattleReportView::IsShown() const {
    const GameObject* panel = reportPanel.Get();
    return panel && panel->activeSelf();
}

std::string BattleReportView::TimeText(double seconds) {
    // Rounded down to whole seconds, with negatives held at 0: 59.9 gives "0:59" and -3 gives
    // "0:00".
    const int64_t total = std::max<int64_t>(0, static_cast<int64_t>(std::floor(seconds)));
    // For 3723 seconds h is 1, m is 62 % 60 = 2 and s is 3.
    const int64_t h = total / 3600, m = total / 60 % 60, s = total % 60;
    if (h > 0) return Format("{0}:{1:00}:{2:00}", h, m, s);
    return Format("{0}:{1:00}", m, s);
}

int64_t BattleReportView::NiceMax(int64_t value) {
    int64_t step = 1;
    // Tries 1, 2 and 5 at each power of ten and returns the first that reaches the value: 130
    // passes over 1 to 100 and gets 200, 730 gets 1000. A value of 0 or less gives 1.
    while (true) {
        for (int64_t f : {1, 2, 5})
            if (f * step >= value) return f * step;
        // Stops before the next products could overflow; a value this large becomes its own scale
        // top.
        if (step > INT64_MAX / 100) return value;
        step *= 10;
    }
}

std::string BattleReportView::StatsLine(const BattleHistory& history) {
    return StatsText(history).Source();
}

LocalText BattleReportView::StatsText(const BattleHistory& history) {
    const BattleHistory::FactionSeries* player = nullptr;
    // There is no break, so the last faction flagged as the player's is the one counted; with
    // none, the figures stay 0.
    for (const auto& s : history.Factions())
        if (s.faction && s.faction->isPlayerFaction) player = &s;
    const int captured = player ? player->tilesCaptured : 0;
    const int lost = player ? player->tilesLost : 0;
    const int64_t peak = player ? player->peakTroops : 0;
    const int64_t packets = player ? player->packetsSent : 0;
    return LocalText::Format(STATS_FORMAT, TimeText(history.BattleTime()), captured, lost, peak,
                             packets);
}

void BattleReportView::Fill(const BattleHistory& history) {
    int64_t maxTroops = 0, maxTiles = 0;
    // One piece per faction, its name translated on its own.
    std::string legendFormat;
    std::vector<LocalText> pieces;
    for (const auto& s : history.Factions()) {
        for (int64_t v : s.troops)
            maxTroops = std::max(maxTroops, v);
        for (int32_t v : s.tiles)
            maxTiles = std::max<int64_t>(maxTiles, v);
        if (!pieces.empty()) legendFormat += "    ";
        // The size before the push is the index of the piece added below, so two factions make
        // "{0}    {1}", and the pieces must later be passed to With in this same order.
        legendFormat += "{" + std::to_string(pieces.size()) + "}";
        // In the safe palette the faction's mark names it too.
        const std::string mark = s.faction ? s.faction->DisplayMark() : std::string();
        pieces.push_back(LocalText::Format("<color=#" + s.color.ToHexRGB() + ">■</color> {0}{1}",
                                           LocalText::Verbatim(mark.empty() ? "" : mark + " "),
                                           LocalText::Tr(s.displayName)));
    }
    // With no samples, or only zeros, the top becomes 1, so neither graph gets a maximum of zero.
    maxTroops = NiceMax(std::max<int64_t>(maxTroops, 1));
    maxTiles = NiceMax(std::max<int64_t>(maxTiles, 1));
    auto fillGraph = [&](UILineGraph* graph, bool troops, int64_t max) {
        if (!graph) return;
        // The old lines go first, or a second opening would add each faction again.
        graph->series.clear();
        graph->maxValue = static_cast<double>(max);
        for (const auto& s : history.Factions()) {
            UILineGraph::Series line;
            line.color = s.color;
            if (troops)
                line.values.assign(s.troops.begin(), s.troops.end());
            else
                line.values.assign(s.tiles.begin(), s.tiles.end());
            graph->series.push_back(std::move(line));
        }
    };
    fillGraph(troopsGraph.Get(), true, maxTroops);
    fillGraph(tilesGraph.Get(), false, maxTiles);
    if (Text* t = troopsMaxLabel.Get()) t->text = Format("{0:N0}", maxTroops);
    if (Text* t = tilesMaxLabel.Get()) t->text = Format("{0:N0}", maxTiles);
    // The last recorded time labels both graphs; an empty history reads "0:00".
    const double end = history.Times().empty() ? 0.0 : history.Times().back();
    for (Text* t : {troopsTimeLabel.Get(), tilesTimeLabel.Get()})
        if (t) t->text = TimeText(end);
    if (Text* t = legendText.Get()) {
        LocalText legend = LocalText::Format(legendFormat);
        for (const LocalText& piece : pieces)
            legend.With(piece);
        t->SetText(std::move(legend));
    }
    if (Text* t = statsText.Get()) t->SetText(StatsText(history));
}

}  // namespace zarvel
