#include "Platform/Core/Random.h"

#include <random>

#include "Platform/Core/Engine.h"

namespace zarvel {

namespace {
// The engine's generator; the engine seeds it from its options when it starts.
struct RandomState {
    std::mt19937 generator{1};
};

std::mt19937& Generator() {
    return Engine::Current().Service<RandomState>().generator;
}
}  // namespace

namespace Random {
void InitState(uint32_t seed) {
    Generator().seed(seed);
}

float Value() {
    // Our own mapping, not std::uniform_real_distribution, so both ends can come up and the
    // sequence is the same with every standard library.
    return static_cast<float>(static_cast<double>(Generator()()) / 4294967295.0);
}

float Range(float min, float max) {
    float v = min + (max - min) * Value();
    return v > max && max >= min ? max : v;
}

int Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling keeps the distribution exactly uniform.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = Generator()();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}
}  // namespace Random

}  // namespace zarvel
