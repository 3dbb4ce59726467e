/*
 * Forwards button clicks to the level manager and the save system, each looked up through its
 * Instance at the moment of the click; when that instance is absent, the forwarding call is left
 * out.
 */
#include "Game/Save/Test.h"

#include "Game/Save/LevelManager.h"
#include "Game/Save/SaveSystem.h"
#include "Platform/Core/Log.h"

namespace zarvel {

void Test::Return() {
    if (LevelManager* levels = LevelManager::Instance.Get()) levels->ReturnToMenu();
}

void Test::Savem() {
    if (SaveSystem* save = SaveSystem::Instance.Get()) save->SaveGame();
    Log::Info("保存");
}

void Test::Load() {
    if (SaveSystem* save = SaveSystem::Instance.Get()) save->LoadGame();
}

void Test::Next() {
    if (LevelManager* levels = LevelManager::Instance.Get()) levels->CompleteCurrentLevel();
}

void Test::New() {
    if (LevelManager* levels = LevelManager::Instance.Get()) levels->HardResetToMainMenu();
}

}  // namespace zarvel
