/*
 * Blends colours and converts them to and from hex text, where a channel of 0..1 maps to a byte.
 */
#include "Platform/Math/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Platform/Math/Mathf.h"

namespace zarvel {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

std::string Color::ToHexRGB() const {
    // Clamping keeps each channel within two digits, so six digits and the terminator fit buf. 0.5
    // gives 127.5, rounded to 128, written 80.
    auto channel = [](float v) { return Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", channel(r), channel(g), channel(b));
    return buf;
}

std::optional<Color> Color::FromHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha starts at 1, so six digits give an opaque colour.
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int v = 0;
        for (size_t k = 0; k < 2; ++k) {
            char c = hex[i * 2 + k];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            // One bad digit rejects the whole text; no partial colour is returned.
            if (d < 0) return std::nullopt;
            v = v * 16 + d;
        }
        ch[i] = static_cast<float>(v) / 255.0f;
    }
    return Color(ch[0], ch[1], ch[2], ch[3]);
}

}  // namespace zarvel
