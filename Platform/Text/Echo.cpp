#include "Platform/Text/Echo.h"

namespace zarvel {

namespace {
constexpr char HEX[] = "0123456789ABCDEF";

// The value with its control characters (C0, DEL and, as UTF-8, C1) written as escapes.
std::string Escaped(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += {'\\', 'x', HEX[c >> 4], HEX[c & 0xF]};
        } else if (c == 0xC2 && i + 1 < value.size() &&
                   static_cast<unsigned char>(value[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(value[i + 1]) <= 0x9F) {
            const auto code = static_cast<unsigned char>(value[++i]);
            out += {'\\', 'u', '0', '0', HEX[code >> 4], HEX[code & 0xF]};
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}
}  // namespace

std::string EchoValue(std::string_view value) {
    if (value.size() <= MAX_ECHO_BYTES) return Escaped(value);
    size_t cut = MAX_ECHO_BYTES;
    // Back to the start of the character the cut would split (continuation bytes are 10xxxxxx).
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;
    return Escaped(value.substr(0, cut)) + "…";
}

}  // namespace zarvel
