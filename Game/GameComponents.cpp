#include "Game/GameComponents.h"

#include "Game/CameraScreen/AllowAnyRotation.h"
#include "Game/CameraScreen/ForceLandscape.h"
#include "Game/CameraScreen/MobileCameraController.h"
#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/Core/MobileInputController.h"
#include "Game/Core/PathManager.h"
#include "Game/FactionAIController.h"
#include "Game/FactionConfig.h"
#include "Game/FactionPathConfig.h"
#include "Game/FactionRelationshipConfig.h"
#include "Platform/Assets/TypeRegistry.h"

void RegisterGameComponents() {
    TypeRegistry::RegisterAsset<FactionConfig>("FactionConfig");
    TypeRegistry::RegisterAsset<FactionRelationshipConfig>("FactionRelationshipConfig");
    TypeRegistry::RegisterAsset<FactionPathConfig>("FactionPathConfig");
    TypeRegistry::RegisterComponent<FactionManager>("FactionManager");
    TypeRegistry::RegisterComponent<HexTile>("HexTile");
    TypeRegistry::RegisterComponent<PathManager>("PathManager");
    TypeRegistry::RegisterComponent<FactionAIController>("FactionAIController");
    TypeRegistry::RegisterComponent<MobileInputController>("MobileInputController");
    TypeRegistry::RegisterComponent<MobileCameraController>("MobileCameraController");
    TypeRegistry::RegisterComponent<AllowAnyRotation>("AllowAnyRotation");
    TypeRegistry::RegisterComponent<ForceLandscape>("ForceLandscape");
}
