#pragma once

#include <functional>
#include <string>

#include "Platform/Core/Result.h"

namespace zarvel {

// Scenes that code makes rather than a file holds: a scene name registered here is built from
// the text its maker writes when it is loaded (per engine). A maker fails with the reason when
// it cannot make its scene.
namespace GeneratedScenes {
using Maker = std::function<Result<std::string>()>;
void Register(const std::string& name, Maker maker);
// The maker of that name in the current engine, or null.
const Maker* Find(const std::string& name);
}  // namespace GeneratedScenes

}  // namespace zarvel
