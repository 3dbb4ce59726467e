#pragma once

#include <string>
#include <vector>

namespace zarvel {

class Engine;

// Checks of a loaded level scene that the loader cannot make: the player's input is set up (one
// MobileInputController, its tile layer "HexTile", its playerFaction the faction marked
// isPlayerFaction), every tile can be touched (on the layer "HexTile", with a collider), and the
// camera's bounds leave room for its smallest size at the default window shape. Returns one message
// per problem, each starting with `file`; empty when the level is playable.
// With onlyBeingBuilt, only objects of the build in progress count: a level that is replacing
// another is checked before it wakes, while the old one still exists.
std::vector<std::string> CheckLevelScene(const Engine& engine, const std::string& file,
                                         bool onlyBeingBuilt = false);

// Levels are the scenes whose names begin with "Zarvel_" (a name, or the file of a path).
bool IsLevelScene(const std::string& nameOrPath);

// For a scene load: the level checks of a level scene being built, nothing for other scenes.
std::vector<std::string> CheckLevelSceneLoad(Engine& engine, const std::string& nameOrPath);

}  // namespace zarvel
