/*
 * Makes the game's classes known to the platform by name. One function fills three kinds of table:
 * component types, asset types and UI actions, the last under keys of the form "Type.Method". The
 * names are plain strings, so the compiler cannot notice when one no longer matches the text that
 * refers to it. The long include list is needed because the template arguments and member pointers
 * name the real classes; a new component needs both its include and its line here.
 */
#include "Game/GameComponents.h"

#include "Game/CameraScreen/AllowAnyRotation.h"
#include "Game/CameraScreen/ForceLandscape.h"
#include "Game/CameraScreen/MobileCameraController.h"
#include "Game/Core/FactionManager.h"
#include "Game/Core/FactionMarkLabel.h"
#include "Game/Core/HexTile.h"
#include "Game/Core/MobileInputController.h"
#include "Game/Core/PathManager.h"
#include "Game/FactionAIController.h"
#include "Game/FactionConfig.h"
#include "Game/FactionPathConfig.h"
#include "Game/FactionRelationshipConfig.h"
#include "Game/GameLayers.h"
#include "Game/Over/AdvancedVictoryManager.h"
#include "Game/Over/BattleHistory.h"
#include "Game/RandomMap/RandomMapBattle.h"
#include "Game/RandomMap/RandomMapSetupPanel.h"
#include "Game/Save/LevelManager.h"
#include "Game/Save/LevelSelectPanel.h"
#include "Game/Save/MainMenuController.h"
#include "Game/Save/SaveSystem.h"
#include "Game/Save/Test.h"
#include "Game/Settings/SettingsPanel.h"
#include "Game/Shangjia/PrivacyManager.h"
#include "Game/Shop/GoldDisplay.h"
#include "Game/Shop/GoldManager.h"
#include "Game/Shop/MainUIManager.h"
#include "Game/Shop/ShopItem.h"
#include "Game/Shop/ShopItemUI.h"
#include "Game/Shop/ShopPanel.h"
#include "Game/UI/ConditionUI/ConditionPanelCtr.h"
#include "Game/UI/Game/BattleReportView.h"
#include "Game/UI/Game/ConditionEntry.h"
#include "Game/UI/Game/GameResultPopup.h"
#include "Game/UI/Game/InGameConditionHUD.h"
#include "Game/UI/Keys/KeyboardShortcuts.h"
#include "Game/UI/Level/LevelCard.h"
#include "Game/UI/Level/TutorialGuide.h"
#include "Game/UI/PaiseUI/GameSpeedController.h"
#include "Game/UI/PaiseUI/SimplePauseController.h"
#include "Game/UI/TipUI/FactionDashboard.h"
#include "Game/UI/TipUI/FactionUIItem.h"
#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Core/Layers.h"
#include "Platform/UI/UIActions.h"

namespace zarvel {

// In each case a component is registered before the actions that point to its methods; keep that
// order when adding a pair.
void RegisterGameComponents() {
    // Gives the layer number in GameLayers::HEX_TILE a readable name. The HexTile component below
    // is registered under the same text, but that is a separate entry in the type registry.
    Layers::Name(GameLayers::HEX_TILE, "HexTile");
    // Gold, shop and overlays.
    TypeRegistry::RegisterComponent<GoldManager>("GoldManager");
    TypeRegistry::RegisterComponent<MainUIManager>("MainUIManager");
    TypeRegistry::RegisterComponent<GoldDisplay>("GoldDisplay");
    // ShopItem is registered as an asset, unlike ShopItemUI on the next line, which is a
    // component.
    TypeRegistry::RegisterAsset<ShopItem>("ShopItem");
    TypeRegistry::RegisterComponent<ShopItemUI>("ShopItemUI");
    TypeRegistry::RegisterComponent<ShopPanel>("ShopPanel");
    TypeRegistry::RegisterComponent<FactionDashboard>("FactionDashboard");
    TypeRegistry::RegisterComponent<FactionUIItem>("FactionUIItem");
    TypeRegistry::RegisterComponent<SimplePauseController>("SimplePauseController");
    TypeRegistry::RegisterComponent<GameSpeedController>("GameSpeedController");
    TypeRegistry::RegisterComponent<PrivacyManager>("PrivacyManager");
    TypeRegistry::RegisterComponent<KeyboardShortcuts>("KeyboardShortcuts");
    // The key repeats the class and method name. Renaming the method breaks the member pointer at
    // compile time, but the string has to be changed by hand, together with whatever uses it.
    UIActions::Register("MainUIManager.ToggleShop", &MainUIManager::ToggleShop);
    UIActions::Register("ShopPanel.OpenShop", &ShopPanel::OpenShop);
    // The three faction configs derive from Object and not from Component, so they go through
    // RegisterAsset. Other objects hold them by Ref, as the AI controller does with its
    // factionConfig.
    TypeRegistry::RegisterAsset<FactionConfig>("FactionConfig");
    TypeRegistry::RegisterAsset<FactionRelationshipConfig>("FactionRelationshipConfig");
    TypeRegistry::RegisterAsset<FactionPathConfig>("FactionPathConfig");
    TypeRegistry::RegisterComponent<FactionManager>("FactionManager");
    TypeRegistry::RegisterComponent<HexTile>("HexTile");
    TypeRegistry::RegisterComponent<FactionMarkLabel>("FactionMarkLabel");
    TypeRegistry::RegisterComponent<PathManager>("PathManager");
    TypeRegistry::RegisterComponent<AdvancedVictoryManager>("AdvancedVictoryManager");
    TypeRegistry::RegisterComponent<BattleHistory>("BattleHistory");
    TypeRegistry::RegisterComponent<InGameConditionHUD>("InGameConditionHUD");
    TypeRegistry::RegisterComponent<ConditionEntry>("ConditionEntry");
    TypeRegistry::RegisterComponent<ConditionPanelCtr>("ConditionPanelCtr");
    // The component type is spelled out here, while the other actions leave it to the compiler. In
    // C++ a pointer to an inherited member has the type of the base class, so deduction alone can
    // name a different class than the one written before the colons.
    UIActions::Register<ConditionPanelCtr>("ConditionPanelCtr.TogglePanel",
                                           &ConditionPanelCtr::TogglePanel);
    // One registered type serves every computer faction; what sets one controller apart from
    // another is its factionConfig field and its settings, not its type name.
    TypeRegistry::RegisterComponent<FactionAIController>("FactionAIController");
    TypeRegistry::RegisterComponent<MobileInputController>("MobileInputController");
    TypeRegistry::RegisterComponent<MobileCameraController>("MobileCameraController");
    TypeRegistry::RegisterComponent<AllowAnyRotation>("AllowAnyRotation");
    TypeRegistry::RegisterComponent<ForceLandscape>("ForceLandscape");
    TypeRegistry::RegisterComponent<SaveSystem>("SaveSystem");
    TypeRegistry::RegisterComponent<LevelManager>("LevelManager");
    TypeRegistry::RegisterComponent<MainMenuController>("MainMenuController");
    TypeRegistry::RegisterComponent<LevelSelectPanel>("LevelSelectPanel");
    UIActions::Register("LevelSelectPanel.Open", &LevelSelectPanel::Open);
    UIActions::Register("LevelSelectPanel.Close", &LevelSelectPanel::Close);
    UIActions::Register("LevelSelectPanel.PlayTutorial", &LevelSelectPanel::PlayTutorial);
    TypeRegistry::RegisterComponent<Test>("Test");
    // The keys copy the method names exactly, "Savem" included, so keep the spelling even where it
    // looks odd.
    UIActions::Register("Test.Return", &Test::Return);
    UIActions::Register("Test.Savem", &Test::Savem);
    UIActions::Register("Test.Load", &Test::Load);
    UIActions::Register("Test.Next", &Test::Next);
    UIActions::Register("Test.New", &Test::New);
    TypeRegistry::RegisterComponent<GameResultPopup>("GameResultPopup");
    TypeRegistry::RegisterComponent<LevelCard>("LevelCard");
    TypeRegistry::RegisterComponent<TutorialGuide>("TutorialGuide");
    UIActions::Register("TutorialGuide.Skip", &TutorialGuide::Skip);
    TypeRegistry::RegisterComponent<BattleReportView>("BattleReportView");
    // These three actions belong to the GameResultPopup component registered a few lines above,
    // before the LevelCard, TutorialGuide and BattleReportView entries.
    UIActions::Register("GameResultPopup.ReturnToMenu", &GameResultPopup::ReturnToMenu);
    UIActions::Register("GameResultPopup.NextLevel", &GameResultPopup::NextLevel);
    UIActions::Register("GameResultPopup.Restart", &GameResultPopup::Restart);
    TypeRegistry::RegisterComponent<RandomMapBattle>("RandomMapBattle");
    // Unlike its neighbours this calls a static function of the game class itself, so what gets
    // registered is decided in RandomMapBattle and not here. It runs once the component type of
    // the same class is known.
    RandomMapBattle::RegisterScene();
    TypeRegistry::RegisterComponent<RandomMapSetupPanel>("RandomMapSetupPanel");
    UIActions::Register("RandomMapSetupPanel.Open", &RandomMapSetupPanel::Open);
    UIActions::Register("RandomMapSetupPanel.Close", &RandomMapSetupPanel::Close);
    TypeRegistry::RegisterComponent<SettingsPanel>("SettingsPanel");
    // Open and Close are registered under separate keys, as for the level select and random map
    // panels, so a button states which one it wants; the shop's ToggleShop and the condition
    // panel's TogglePanel use a single key instead.
    UIActions::Register("SettingsPanel.Open", &SettingsPanel::Open);
    UIActions::Register("SettingsPanel.Close", &SettingsPanel::Close);
}

}  // namespace zarvel
