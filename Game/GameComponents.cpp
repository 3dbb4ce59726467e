#include "Game/GameComponents.h"

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/Core/PathManager.h"
#include "Game/FactionConfig.h"
#include "Game/FactionPathConfig.h"
#include "Game/FactionRelationshipConfig.h"
#include "Game/Save/SaveSystem.h"
#include "Platform/Assets/TypeRegistry.h"

void RegisterGameComponents() {
    TypeRegistry::RegisterAsset<FactionConfig>("FactionConfig");
    TypeRegistry::RegisterAsset<FactionRelationshipConfig>("FactionRelationshipConfig");
    TypeRegistry::RegisterAsset<FactionPathConfig>("FactionPathConfig");
    TypeRegistry::RegisterComponent<FactionManager>("FactionManager");
    TypeRegistry::RegisterComponent<HexTile>("HexTile");
    TypeRegistry::RegisterComponent<PathManager>("PathManager");
    TypeRegistry::RegisterComponent<SaveSystem>("SaveSystem");
}
