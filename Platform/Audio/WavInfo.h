#pragma once

#include <string>

#include "Platform/Core/Result.h"

namespace zarvel {

// Whether a file is a WAV the sound card's reader takes: a RIFF "WAVE" file whose "fmt " chunk
// names a format it decodes (PCM of 8, 16, 24 or 32 bits, 32-bit float, A-law, mu-law, the two
// ADPCMs, or the extensible form of PCM or float), with channels, a rate and a block size, and
// that has a "data" chunk. Only the header is read. A failure with the reason otherwise.
Result<void> CheckWav(const std::string& path);

}  // namespace zarvel
