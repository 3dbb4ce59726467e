#pragma once

#include <limits>

#include "Platform/Math/Vector3.h"

namespace zarvel {

// Scalar helpers shared by the game and the platform.
namespace Mathf {
constexpr float PI = 3.14159265358979f;
constexpr float POSITIVE_INFINITY = std::numeric_limits<float>::infinity();
constexpr float EPSILON = std::numeric_limits<float>::denorm_min();

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);
// t is clamped to 0..1.
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
// Where value lies between a and b, clamped to 0..1; 0 when a == b.
float InverseLerp(float a, float b, float value);
// Moves current towards target by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);
// Equal within a few float steps, relative to the larger magnitude.
bool Approximately(float a, float b);

// Nearest integer with halves to the even neighbour (2.5 -> 2, 3.5 -> 4). Results beyond the int
// range saturate and NaN gives 0, so a stray value never becomes undefined behaviour.
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);

// Critically damped easing towards target (the classic spring approximation). velocity carries
// the state between calls; smoothTime is roughly the time to reach the target; the step never
// overshoots the target. A step of zero time (game time stopped) leaves value and velocity as
// they are.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float maxSpeed, float deltaTime);
}  // namespace Mathf

}  // namespace zarvel
