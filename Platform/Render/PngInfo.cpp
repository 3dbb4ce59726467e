/*
 * Finds a picture's width and height from the first 24 bytes of its file. Each check returns its
 * own failure text, so a caller can tell an absent file from a wrong format or a size out of
 * range.
 */
#include "Platform/Render/PngInfo.h"

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "Platform/Storage/FileHead.h"

namespace zarvel {

Result<PngSize> ReadPngSize(const std::string& path) {
    using R = Result<PngSize>;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return R::Failure("cannot read " + path);
    }
    // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4), all big-endian.
    auto read = ReadFileHead(path, 24);
    if (!read) return R::Failure(read);
    const std::string& head = read.Value();
    static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is compared first, so memcmp never reads past a short head.
    if (head.size() != 24 || std::memcmp(head.data(), SIGNATURE, 8) != 0 ||
        std::memcmp(head.data() + 12, "IHDR", 4) != 0) {
        return R::Failure(path + " is not a PNG file");
    }
    auto be32 = [&](size_t at) {
        // Goes through unsigned char because a plain char may be negative from 0x80 up. Bytes 00
        // 00 01 2C give 256 + 44 = 300.
        auto byte = [&](size_t i) { return uint32_t{static_cast<unsigned char>(head[at + i])}; };
        return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
    };
    const uint32_t w = be32(16);
    const uint32_t h = be32(20);
    if (w == 0 || h == 0 || w > 8192 || h > 8192) {
        return R::Failure(path + ": picture size " + std::to_string(w) + " x " + std::to_string(h) +
                          " is outside 1 to 8192");
    }
    return R::Success({static_cast<int>(w), static_cast<int>(h)});
}

}  // namespace zarvel
