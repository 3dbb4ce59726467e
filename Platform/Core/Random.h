#pragma once

#include <cstdint>

namespace zarvel {

// The game's uniform random numbers; seeded per engine so a run can be replayed.
namespace Random {
void InitState(uint32_t seed);
// Uniform in [min, max], both ends included.
float Range(float min, float max);
// Uniform in [min, max): the upper end is excluded; returns min when max <= min.
int Range(int min, int max);
// Uniform in [0, 1], both ends included.
float Value();
}  // namespace Random

}  // namespace zarvel
