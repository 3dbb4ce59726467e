/*
 * Evaluates colour and alpha as two independent key lists that need not share times or lengths.
 * SetKeys sorts both, and Evaluate runs the Sample template on each and joins the results.
 */
#include "Platform/Math/Gradient.h"

#include <algorithm>

namespace zarvel {

Gradient::Gradient()
    : _colorKeys{{Color::White(), 0.0f}, {Color::White(), 1.0f}},
      _alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    // Sample needs ascending times; the stable sort keeps keys of equal time in the caller's
    // order.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), byTime);
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), byTime);
    _colorKeys = std::move(colorKeys);
    _alphaKeys = std::move(alphaKeys);
}

namespace {
template <class Key, class Value, class Get, class Mix>
Value Sample(const std::vector<Key>& keys, float t, Gradient::Mode mode, Value fallback, Get get,
             Mix mix) {
    // The fallback covers an empty list; the two tests after it hold the end values outside the
    // keys and also settle a list with a single key.
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            // Fixed takes the key at or after t, not the one before: with keys at 0 and 0.5, a t
            // of 0.2 reads the key at 0.5.
            if (mode == Gradient::Mode::Fixed) return get(keys[i]);
            float span = keys[i].time - keys[i - 1].time;
            float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return mix(get(keys[i - 1]), get(keys[i]), f);
        }
    }
    // A NaN t fails every comparison above and gets the last key.
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float time) const {
    Color c = Sample(
        _colorKeys, time, mode, Color::White(), [](const GradientColorKey& k) { return k.color; },
        [](const Color& a, const Color& b, float f) { return Color::Lerp(a, b, f); });
    float alpha = Sample(
        _alphaKeys, time, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float f) { return a + (b - a) * f; });
    // Replaces whatever alpha the colour keys carried; only the alpha keys count.
    c.a = alpha;
    return c;
}

// Compares keys exactly and in order, so two gradients that look the same but have different keys
// are unequal.
bool Gradient::operator==(const Gradient& o) const {
    if (mode != o.mode || _colorKeys.size() != o._colorKeys.size() ||
        _alphaKeys.size() != o._alphaKeys.size())
        return false;
    for (size_t i = 0; i < _colorKeys.size(); ++i)
        if (!(_colorKeys[i].color == o._colorKeys[i].color) ||
            _colorKeys[i].time != o._colorKeys[i].time)
            return false;
    for (size_t i = 0; i < _alphaKeys.size(); ++i)
        if (_alphaKeys[i].alpha != o._alphaKeys[i].alpha ||
            _alphaKeys[i].time != o._alphaKeys[i].time)
            return false;
    return true;
}

}  // namespace zarvel
