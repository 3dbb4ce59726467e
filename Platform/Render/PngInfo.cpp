#include "Platform/Render/PngInfo.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

bool ReadPngSize(const std::string& path, int& width, int& height, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4), all big-endian.
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
        std::memcmp(head.data(), SIGNATURE, 8) != 0 ||
        std::memcmp(head.data() + 12, "IHDR", 4) != 0) {
        error = path + " is not a PNG file";
        return false;
    }
    auto be32 = [&](size_t at) {
        return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) |
               (uint32_t{head[at + 2]} << 8) | uint32_t{head[at + 3]};
    };
    const uint32_t w = be32(16);
    const uint32_t h = be32(20);
    if (w == 0 || h == 0 || w > 8192 || h > 8192) {
        error = path + ": picture size " + std::to_string(w) + " x " + std::to_string(h) +
                " is outside 1 to 8192";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
