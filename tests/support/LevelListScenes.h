#pragma once

#include <string>

namespace zarvel {

// Scene texts for tests of a level list (LevelWorld::AddScene): the systems every scene of the
// list brings, the main menu over them, and a level's first objects.
namespace LevelListScenes {

// Three levels; a test adds the scenes.
inline const std::string LEVELS = R"(["Zarvel_A", "Zarvel_B", "Zarvel_C"])";

// The save system and the level manager of `levels` (a JSON list of scene names), as one object
// with two children. Each scene brings its own; a copy gives way to the one already running.
inline std::string Systems(const std::string& levels = LEVELS) {
    return R"({"id": "systems", "children": [
      {"id": "saveSystem", "name": "SaveSystem", "components": [{"type": "SaveSystem"}]},
      {"id": "levelManager", "name": "LevelManager", "components": [{"type": "LevelManager",
         "fields": {"levelScenes": )" +
           levels + R"(}}]}]})";
}

// The main menu: its progress text, "Continue" (shown only with a save) and new-game button.
inline std::string Menu(const std::string& levels = LEVELS) {
    return R"({"objects": [)" + Systems(levels) + R"(,
  {"id": "menu", "layer": "UI", "components": [{"type": "Canvas"},
     {"type": "MainMenuController", "fields": {"levelText": "progress",
        "continueButton": "continue", "newGameButton": "newGame"}}],
   "children": [
     {"id": "progress", "components": [{"type": "Text"}]},
     {"id": "continue", "name": "Continue", "components": [{"type": "Image"}, {"type": "Button"}]},
     {"id": "newGame", "components": [{"type": "Image"}, {"type": "Button"}],
      "children": [{"id": "newGameLabel", "components": [{"type": "Text"}]}]}]}]})";
}

// The start of a level's objects: the systems, a faction manager, `between` (objects, each
// after a comma) and the player's tile "Home" with homeTroops that do not grow. The caller adds
// any further objects and closes the text with "]}".
inline std::string LevelStart(int homeTroops, const std::string& between = "") {
    return R"({"objects": [)" + Systems() + R"(,
  {"id": "factionManager", "components": [{"type": "FactionManager",
     "fields": {"relationshipConfig": "Factions/Relationships"}}]})" +
           between + R"(,
  {"id": "home", "name": "Home", "prefab": "HexTile", "position": [0, 0, 0],
   "components": [{"type": "HexTile", "fields": {"factionConfig": "Factions/Player",
      "startTroops": )" +
           std::to_string(homeTroops) + R"(, "enableAutoGrowth": false}}]})";
}

}  // namespace LevelListScenes

}  // namespace zarvel
