#pragma once

#include <string>

class Engine;

// What a headless run adds around a level: a computer player for the player's faction, and the
// summary of the battle at the end (see docs/headless.md).
namespace HeadlessBattle {
// Lets a computer controller play the player's faction: the level's inactive controller for
// that faction when it has one, else a new one with the default settings. The touch input is
// turned off. Returns false when the scene has no tiles (the menu), and with a warning logged
// when none of its tiles is the player's.
bool EnableAiPlayer(Engine& engine);
// EnableAiPlayer for the scene running now and again for every scene loaded after it.
void PlayEveryLevel(Engine& engine);

// One line per faction that owns a tile, strongest (most troops) first:
// "Player  tiles 12  troops 340\n".
std::string SummaryText();

// The summary and every tile as indented JSON.
std::string SummaryJson(double gameTime);
}  // namespace HeadlessBattle
