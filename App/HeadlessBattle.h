#pragma once

#include <optional>
#include <string>

#include "App/HumanPlayer.h"

namespace zarvel {

class Engine;

// What a headless run adds around a level: a computer player for the player's faction, and the
// summary of the battle at the end (see docs/headless.md).
namespace HeadlessBattle {
// Lets a computer controller play the player's faction: the level's inactive controller for
// that faction when it has one, else a new one with the default settings, and the touch input
// is turned off. With human limits, a HumanPlayer plays it instead, through the touch input.
// Returns false when the scene has no tiles (the menu), and with a warning logged when none of
// its tiles is the player's (or, for the human model, the level has no input for them).
bool EnableAiPlayer(Engine& engine, const std::optional<HumanPlayerLimits>& human = std::nullopt);
// EnableAiPlayer for the scene running now and again for every scene loaded after it.
void PlayEveryLevel(Engine& engine, std::optional<HumanPlayerLimits> human = std::nullopt);

// One line per faction that owns a tile, strongest (most troops) first:
// "Player  tiles 12  troops 340\n".
std::string SummaryText();

// The summary and every tile as indented JSON.
std::string SummaryJson(double gameTime);
}  // namespace HeadlessBattle

}  // namespace zarvel
