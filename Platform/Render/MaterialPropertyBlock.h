#pragma once

#include <map>
#include <string>

#include "Platform/Math/Color.h"

// Per-renderer overrides of material properties, so objects can share one material.
class MaterialPropertyBlock {
public:
    void SetColor(const std::string& name, const Color& c) { _colors[name] = c; }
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
    bool IsEmpty() const { return _colors.empty() && _floats.empty(); }
    void Clear() {
        _colors.clear();
        _floats.clear();
    }

private:
    std::map<std::string, Color> _colors;
    std::map<std::string, float> _floats;
};
