/*
 * Clamps, interpolates, rounds and eases plain values without keeping state; the spring's velocity
 * belongs to the caller. The rounding functions widen to double and share SaturateToInt. Both
 * SmoothDamp overloads follow the same steps: limit the distance, advance the spring with Decay,
 * then stop at the target if it was passed.
 */
#include "Platform/Math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace zarvel {

namespace Mathf {
namespace {
// The limits are tested before the cast, because converting an out-of-range or NaN double to int
// is undefined. A double holds both int limits exactly.
int SaturateToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The spring's decay over one step, exp(-omega * dt) by its cheap polynomial approximation.
float Decay(float omega, float deltaTime) {
    // For x = 1 this gives 1 / 2.715 = 0.368, as exp(-1) does. It stays within 0..1 for any x from
    // 0 up.
    float x = omega * deltaTime;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
}  // namespace

float Clamp(float value, float min, float max) {
    // A NaN value fails both tests and is returned as it is.
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    // Returns target itself, so repeated calls end exactly on it and can be compared for equality.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

bool Approximately(float a, float b) {
    float scale = std::max(std::fabs(a), std::fabs(b));
    // The tiny absolute floor matters at zero: for two zeros the relative part is 0, and 0 < 0
    // would call them different.
    return std::fabs(b - a) < std::max(1e-6f * scale, EPSILON * 8.0f);
}

int RoundToInt(float value) {
    return SaturateToInt(std::nearbyint(static_cast<double>(value)));
}

int FloorToInt(float value) {
    return SaturateToInt(std::floor(static_cast<double>(value)));
}

int CeilToInt(float value) {
    return SaturateToInt(std::ceil(static_cast<double>(value)));
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(deltaTime > 0.0f)) return current;
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float decay = Decay(omega, deltaTime);
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    float change = Clamp(current - target, -maxChange, maxChange);
    // The spring aims at a nearer point when the target is too far: from 0 to 100 with maxSpeed 10
    // and smoothTime 1, change is -10 and the aim is 10.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    // temp already holds the old velocity, so updating it here does not disturb the output below.
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Arrived or passed it: stop on the target instead of springing back.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        // Going from 0 to 10, an output of 10.5 makes both sides true and stops here; 9 does not.
        // Going down, both sides are false once the output is at or below the target. The velocity
        // is cleared so the next call starts at rest.
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float decay = Decay(omega, deltaTime);
    Vector3 change = current - target;
    float maxChange = maxSpeed * smoothTime;
    float sqrLength = change.SqrMagnitude();
    // Limits the length, not each axis, so the direction is kept. Comparing squares leaves the
    // root to the case that needs it.
    if (sqrLength > maxChange * maxChange) change = change * (maxChange / std::sqrt(sqrLength));
    Vector3 clampedTarget = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;
    // Passed the target along the direction of travel: stop on it.
    Vector3 toTarget = target - current;
    Vector3 beyond = output - target;
    // A positive dot product means the output lies beyond the target as seen from current;
    // sideways offset alone does not count.
    if (toTarget.x * beyond.x + toTarget.y * beyond.y + toTarget.z * beyond.z > 0.0f) {
        output = target;
        velocity = Vector3::Zero();
    }
    return output;
}
}  // namespace Mathf

}  // namespace zarvel
