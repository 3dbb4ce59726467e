/*
 * Checks a WAV file from its first bytes, without decoding any sound. CheckWav walks the chunks
 * after the RIFF header, hands the format chunk to FormatProblem and succeeds on reaching a data
 * chunk. The format must come first. Reasons travel as strings, an empty one meaning no problem,
 * and CheckWav puts the path in front of them.
 */
#include "Platform/Audio/WavInfo.h"

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "Platform/Storage/FileHead.h"

namespace zarvel {

namespace {
constexpr size_t HEAD_BYTES = 64 * 1024;  // chunks before "data" (lists, facts) are small

// The caller must make sure that four bytes exist at this offset. Going through unsigned char
// keeps a byte such as 0x80 from being sign-extended into the higher bits.
uint32_t Le32(const std::string& s, size_t at) {
    auto byte = [&](size_t i) { return uint32_t{static_cast<unsigned char>(s[at + i])}; };
    return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}
uint16_t Le16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) |
                                 (static_cast<unsigned char>(s[at + 1]) << 8));
}

// Why the "fmt " chunk describes nothing the reader decodes, or empty.
std::string FormatProblem(const std::string& head, size_t at, uint32_t size) {
    // The fields read below end at byte 16. CheckWav has already made sure that the chunk's bytes,
    // up to 40 of them, are in the head.
    if (size < 16) return "its format chunk is too short";
    uint16_t tag = Le16(head, at);
    const uint16_t channels = Le16(head, at + 2);
    const uint32_t rate = Le32(head, at + 4);
    const uint16_t blockAlign = Le16(head, at + 12);
    const uint16_t bits = Le16(head, at + 14);
    constexpr uint16_t PCM = 1, MS_ADPCM = 2, FLOAT = 3, ALAW = 6, MULAW = 7, IMA_ADPCM = 0x11,
                       EXTENSIBLE = 0xFFFE;
    // The real tag sits in the sub-format, so it replaces the outer one before the checks that
    // depend on it.
    if (tag == EXTENSIBLE) {
        if (size < 40) return "its extensible format chunk is too short";
        tag = Le16(head, at + 24);  // the sub-format's first two bytes are its tag
        if (tag != PCM && tag != FLOAT) return "its extensible sub-format is not PCM or float";
    }
    if (channels == 0) return "it has no channels";
    // The upper bound is the largest rate that fits a signed 32-bit integer.
    if (rate == 0 || rate > 0x7FFFFFFF)
        return "its sample rate " + std::to_string(rate) + " is not valid";
    if (blockAlign == 0) return "its block size is 0";
    switch (tag) {
        case PCM:
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
                return "its PCM samples of " + std::to_string(bits) +
                       " bits are not 8, 16, 24 or 32";
            break;
        case FLOAT:
            if (bits != 32)
                return "its float samples of " + std::to_string(bits) + " bits are not 32";
            break;
        case ALAW:
        case MULAW:
        case MS_ADPCM:
        case IMA_ADPCM:
            break;
        default:
            return "its sample format " + std::to_string(tag) + " is not one the game decodes";
    }
    // A block holds one sample for each channel: 16-bit stereo needs 2 * 2 = 4 bytes, 24-bit
    // stereo 6. The product is taken in 32 bits because 65535 channels of 4 bytes would not fit in
    // 16.
    if ((tag == PCM || tag == FLOAT) && uint32_t{blockAlign} < uint32_t{channels} * (bits / 8u))
        return "its block size " + std::to_string(blockAlign) + " is too small for its samples";
    return {};
}
}  // namespace

Result<void> CheckWav(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return Result<void>::Failure("cannot read " + path);
    }
    auto read = ReadFileHead(path, HEAD_BYTES);
    if (!read) return Result<void>::Failure(read);
    const std::string& head = read.Value();
    auto fail = [&](const std::string& why) {
        return Result<void>::Failure(path + " is not a WAV file the game can play: " + why);
    };
    // The length is tested first, since compare throws when its start lies beyond the end of the
    // string.
    if (head.size() < 12 || head.compare(0, 4, "RIFF") != 0 || head.compare(8, 4, "WAVE") != 0)
        return fail("it does not begin with a RIFF \"WAVE\" header");
    bool format = false;
    size_t at = 12;
    // Each turn needs a whole 8-byte chunk header. A 5-byte chunk at 12 has its body at 20, and
    // the next one starts at 20 + 5 + 1 = 26. A chunk that reaches past the head ends the loop, so
    // whatever follows it counts as absent.
    while (at + 8 <= head.size()) {
        const std::string id = head.substr(at, 4);
        const uint32_t size = Le32(head, at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            // At most 40 bytes are ever read from the chunk, so a longer one need not fit in the
            // head.
            if (body + std::min<size_t>(size, 40) > head.size())
                return fail("its format chunk is cut short");
            if (std::string why = FormatProblem(head, body, size); !why.empty()) return fail(why);
            format = true;
        } else if (id == "data") {
            if (!format) return fail("its sound data comes before its format chunk");
            // The size the data chunk claims is not compared with the file's length.
            return Result<void>::Success();
        }
        // Chunks are padded to an even size.
        at = body + static_cast<size_t>(size) + (size & 1u);
    }
    return fail(format ? "it has no data chunk" : "it has no format chunk");
}

}  // namespace zarvel
