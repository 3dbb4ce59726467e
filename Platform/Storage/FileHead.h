#pragma once

#include <cstddef>
#include <string>

#include "Platform/Core/Result.h"

namespace zarvel {

// The first bytes of a file whose header is all a reader needs (a picture's size, a sound's
// format), with the checks of every other reader: only a regular file is read; a directory,
// FIFO or device in its place is an error that says so, and nothing blocks. The bytes are at
// most maxBytes, fewer when the file is shorter.
Result<std::string> ReadFileHead(const std::string& path, size_t maxBytes);

}  // namespace zarvel
