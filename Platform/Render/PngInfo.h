#pragma once

#include <string>

#include "Platform/Core/Result.h"

namespace zarvel {

struct PngSize {
    int width = 0;
    int height = 0;
};

// The size of a PNG picture from its header, without decoding it (headless runs need the size
// of a sprite, never its pixels). A failure with the reason when the file is missing or no PNG.
Result<PngSize> ReadPngSize(const std::string& path);

}  // namespace zarvel
