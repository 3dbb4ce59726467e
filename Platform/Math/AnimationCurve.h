#pragma once

#include <vector>

namespace zarvel {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    constexpr bool operator==(const Keyframe&) const = default;
};

// A float curve through keyframes with tangents (cubic Hermite between keys, clamped outside;
// an infinite tangent makes a step). A curve without keys reads 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Zero slope at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return _keys; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(_keys.size()); }
    bool operator==(const AnimationCurve& o) const { return _keys == o._keys; }

private:
    std::vector<Keyframe> _keys;  // sorted by time
};

}  // namespace zarvel
