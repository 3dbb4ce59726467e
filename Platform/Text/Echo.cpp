#include "Platform/Text/Echo.h"

std::string EchoValue(std::string_view value) {
    if (value.size() <= MAX_ECHO_BYTES) return std::string(value);
    size_t cut = MAX_ECHO_BYTES;
    // Back to the start of the character the cut would split (continuation bytes are 10xxxxxx).
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(value.substr(0, cut)) + "…";
}
