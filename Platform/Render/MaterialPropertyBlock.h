/*
 * Keeps named colours and floats in two maps and mirrors the colour "_Color" in a plain member, so
 * it can be read without a map search. SetColor writes both copies and Clear drops both, which
 * keeps them in step. The getters give back the caller's fallback for a name that was not set.
 */
#pragma once

#include <map>
#include <string>

#include "Platform/Math/Color.h"

namespace zarvel {

// Per-renderer overrides of material properties, so objects can share one material.
class MaterialPropertyBlock {
public:
    void SetColor(const std::string& name, const Color& c) {
        _colors[name] = c;
        if (name == MAIN_COLOR) {
            _mainColor = c;
            _hasMainColor = true;
        }
    }
    void SetFloat(const std::string& name, float v) { _floats[name] = v; }
    bool HasColor(const std::string& name) const { return _colors.count(name) > 0; }
    Color GetColor(const std::string& name, Color fallback = Color::White()) const {
        auto it = _colors.find(name);
        return it == _colors.end() ? fallback : it->second;
    }
    float GetFloat(const std::string& name, float fallback = 0.0f) const {
        auto it = _floats.find(name);
        return it == _floats.end() ? fallback : it->second;
    }
    // GetColor("_Color", fallback) without a search: every tile's colour, every drawn frame.
    Color MainColor(Color fallback) const { return _hasMainColor ? _mainColor : fallback; }
    // The mirror needs no test here: it is set only together with an entry in _colors.
    bool IsEmpty() const { return _colors.empty() && _floats.empty(); }
    void Clear() {
        _colors.clear();
        _floats.clear();
        // Enough to drop the mirror, as _mainColor is read only behind this flag.
        _hasMainColor = false;
    }

private:
    static constexpr const char* MAIN_COLOR = "_Color";
    std::map<std::string, Color> _colors;
    std::map<std::string, float> _floats;
    Color _mainColor;  // _colors["_Color"], when _hasMainColor
    bool _hasMainColor = false;
};

}  // namespace zarvel
