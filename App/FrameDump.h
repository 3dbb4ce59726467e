#pragma once

#include <string>

#include "Platform/Core/Result.h"
#include "Platform/Render/DrawList.h"

namespace zarvel {

class Engine;

// The frame's draw list as JSON for designers and tests (the form is in docs/frame-dump.md):
// the screen, the camera and every item in drawing order, one item per line. Objects are named
// by the engine's objects as they are now; colours are "#RRGGBBAA".
std::string FrameDumpJson(const DrawList& list, const Engine& engine);

// Writes FrameDumpJson to a file; false with a message naming the file when it cannot.
Result<void> WriteFrameDump(const std::string& path, const DrawList& list, const Engine& engine);

}  // namespace zarvel
