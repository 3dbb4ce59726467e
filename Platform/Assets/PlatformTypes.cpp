/*
 * Enters the platform's own component and asset types in the type registry under fixed names, then
 * has the UI types add theirs.
 */
#include "Platform/Assets/PlatformTypes.h"

#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Physics2D/Collider2D.h"
#include "Platform/Render/Camera.h"
#include "Platform/Render/LineRenderer.h"
#include "Platform/Render/Material.h"
#include "Platform/Render/MeshRenderer.h"
#include "Platform/Render/TextLabel.h"
#include "Platform/Render/Texture2D.h"
#include "Platform/UI/UITypes.h"

// Must run before scenes load or objects are cloned: a scene entry finds its component type by
// these strings, and the cloner leaves out components the registry does not know.
void RegisterPlatformTypes() {
    TypeRegistry::RegisterComponent<MeshRenderer>("MeshRenderer");
    TypeRegistry::RegisterComponent<TextLabel>("TextLabel");
    TypeRegistry::RegisterComponent<LineRenderer>("LineRenderer");
    TypeRegistry::RegisterComponent<Camera>("Camera");
    TypeRegistry::RegisterComponent<Collider2D>("Collider2D");
    TypeRegistry::RegisterAsset<Material>("Material");
    TypeRegistry::RegisterAsset<Texture2D>("Texture2D");
    TypeRegistry::RegisterComponent<AudioSource>("AudioSource");
    TypeRegistry::RegisterAsset<AudioClip>("AudioClip");
    RegisterUITypes();
}
