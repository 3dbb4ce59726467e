/*
 * Connects type names with the classes behind them and supplies the checks for assets that refer
 * to a file. The checks for pictures and sounds resolve the file name against the data directory,
 * inspect the file and report a failure through their last argument. The picture check also fills
 * in the texture's size and full path.
 */
#include "Platform/Types/PlatformTypes.h"

#include <filesystem>
#include <string>

#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Audio/WavInfo.h"
#include "Platform/Physics2D/Collider2D.h"
#include "Platform/Render/Camera.h"
#include "Platform/Render/LineRenderer.h"
#include "Platform/Render/Material.h"
#include "Platform/Render/MeshRenderer.h"
#include "Platform/Render/PngInfo.h"
#include "Platform/Render/TextLabel.h"
#include "Platform/Render/Texture2D.h"
#include "Platform/UI/UITypes.h"

namespace zarvel {

namespace {

// Relative names are taken from the data directory; absolute ones are used as they are.
std::string FullPath(const std::string& dataDir, const std::string& file) {
    const std::filesystem::path path(file);
    return path.is_absolute() ? path.string() : (std::filesystem::path(dataDir) / path).string();
}

// The window's renderer reads the picture from its PNG file, at the size the file gives.
bool CheckPicture(Object& asset, const std::string& dataDir, std::string& why) {
    // The cast is valid because this check is registered for Texture2D only.
    auto& texture = static_cast<Texture2D&>(asset);
    // A texture that names no file passes, and its size and path stay as they are.
    if (texture.file.empty()) return true;
    const std::string full = FullPath(dataDir, texture.file);
    auto size = ReadPngSize(full);
    if (!size) {
        why = size.ErrorText();
        return false;
    }
    // Written only after the header was read, so a failed check leaves the texture unchanged.
    texture.width = size.Value().width;
    texture.height = size.Value().height;
    texture.filePath = full;
    return true;
}

bool CheckSound(Object& asset, const std::string& dataDir, std::string& why) {
    const auto& clip = static_cast<const AudioClip&>(asset);
    if (clip.file.empty()) return true;
    auto checked = CheckWav(FullPath(dataDir, clip.file));
    // Set on success too, so the return value alone tells whether the check passed.
    why = checked.ErrorText();
    return checked.Succeeded();
}

}  // namespace

void RegisterPlatformTypes() {
    TypeRegistry::RegisterComponent<MeshRenderer>("MeshRenderer");
    TypeRegistry::RegisterComponent<TextLabel>("TextLabel");
    TypeRegistry::RegisterComponent<LineRenderer>("LineRenderer");
    TypeRegistry::RegisterComponent<Camera>("Camera");
    TypeRegistry::RegisterComponent<Collider2D>("Collider2D");
    TypeRegistry::RegisterAsset<Material>("Material");
    TypeRegistry::RegisterAsset<Texture2D>("Texture2D", CheckPicture);
    TypeRegistry::RegisterComponent<AudioSource>("AudioSource");
    TypeRegistry::RegisterAsset<AudioClip>("AudioClip", CheckSound);
    RegisterUITypes();
}

}  // namespace zarvel
