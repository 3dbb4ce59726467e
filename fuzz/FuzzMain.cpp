#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzReaders.h"

// One libFuzzer target per reader; the build names the reader (ZARVEL_FUZZ_READER).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zarvel::FuzzReaders::Run(ZARVEL_FUZZ_READER,
                             std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
