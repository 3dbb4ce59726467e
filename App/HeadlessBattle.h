#pragma once

#include <string>

class Engine;

// What a headless run adds around a level: a computer player for the player's faction, and the
// summary of the battle at the end (see docs/headless.md).
namespace HeadlessBattle {
// Lets a computer controller play the player's faction: the level's inactive controller for
// that faction when it has one, else a new one with the default settings. The touch input is
// turned off. Returns false (with a warning logged) when the level has no tile of the player.
bool EnableAiPlayer(Engine& engine);

// One line per faction that owns a tile, strongest (most troops) first:
// "Player  tiles 12  troops 340\n".
std::string SummaryText();

// The summary and every tile as indented JSON.
std::string SummaryJson(double gameTime);
}  // namespace HeadlessBattle
