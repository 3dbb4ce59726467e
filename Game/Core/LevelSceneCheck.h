#pragma once

#include <string>
#include <vector>

class Engine;

// Checks of a loaded level scene that the loader cannot make: the player's input is set up (one
// MobileInputController, its tile layer "HexTile", its playerFaction the faction marked
// isPlayerFaction), every tile can be touched (on the layer "HexTile", with a collider), and the
// camera's bounds leave room for its smallest size at the default window shape. Returns one message
// per problem, each starting with `file`; empty when the level is playable.
std::vector<std::string> CheckLevelScene(const Engine& engine, const std::string& file);
