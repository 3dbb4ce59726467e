/*
 * Keeps shader properties by name, with "_Color" and "_MainTex" routed to public fields and other
 * names to one map per value type. By-name access and direct field access therefore see the same
 * value for those two. Reading an unset name returns a default and adds no entry. A fixed shader
 * table says which properties each shader declares, but the setters do not consult it.
 */
#include "Platform/Render/Material.h"

#include <algorithm>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Math/Vector2.h"

namespace zarvel {

namespace {
struct ShaderInfo {
    std::string name;
    std::vector<std::string> properties;
};

const std::vector<ShaderInfo>& Shaders() {
    // Built once, on first use. ShaderProperties returns references into this table, so its
    // entries must stay put and unchanged.
    static const std::vector<ShaderInfo> shaders = {
        {"Unlit/Color", {"_Color"}},
        {"Unlit/Texture", {"_MainTex", "_Color"}},
        {"Unlit/Transparent", {"_MainTex", "_Color"}},
        {"Path/Flow", {"_MainTex", "_Color", "_FlowSpeed"}},
    };
    return shaders;
}

const char* MAIN_TEX = "_MainTex";
const char* COLOR = "_Color";
}  // namespace

const std::vector<std::string>& Material::ShaderNames() {
    // Derived from the table, so a shader added there shows up here too, in the same order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& s : Shaders())
            out.push_back(s.name);
        return out;
    }();
    return names;
}

const std::vector<std::string>& Material::ShaderProperties(std::string_view shader) {
    // The result is a reference, so the empty answer for an unknown shader must outlive the call.
    static const std::vector<std::string> none;
    for (const auto& s : Shaders())
        if (s.name == shader) return s.properties;
    return none;
}

void Material::Describe(FieldTable<Material>& t) {
    t.Field("shader", &Material::shader)
        .Tooltip("Unlit/Color, Unlit/Texture, Unlit/Transparent or Path/Flow");
    t.Field("color", &Material::color);
    t.Field("mainTexture", &Material::mainTexture);
    t.Field("mainTextureOffset", &Material::mainTextureOffset);
    t.Field("mainTextureScale", &Material::mainTextureScale);
}

// A declared property counts even when no value was set: with "Path/Flow", "_FlowSpeed" gives true
// while GetFloat still returns its fallback.
bool Material::HasProperty(std::string_view name) const {
    const auto& props = ShaderProperties(shader);
    if (std::find(props.begin(), props.end(), name) != props.end()) return true;
    // The maps are keyed by std::string and can't be searched with a string_view, so the copy is
    // made only once the declared list has missed.
    std::string key(name);
    return _floats.count(key) || _colors.count(key) || _textures.count(key);
}

float Material::GetFloat(const std::string& name, float fallback) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? fallback : it->second;
}

void Material::SetColor(const std::string& name, const Color& value) {
    // Compares characters, not pointers, because name is a std::string.
    if (name == COLOR)
        color = value;
    else
        _colors[name] = value;
}

Color Material::GetColor(const std::string& name) const {
    if (name == COLOR) return color;
    auto it = _colors.find(name);
    return it == _colors.end() ? Color::White() : it->second;
}

void Material::SetTexture(const std::string& name, Texture2D* texture) {
    if (name == MAIN_TEX)
        mainTexture = texture;
    else
        _textures[name] = texture;
}

Texture2D* Material::GetTexture(const std::string& name) const {
    if (name == MAIN_TEX) return mainTexture.Get();
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second.Get();
}

void Material::SetTextureOffset(const std::string& name, const Vector2& offset) {
    if (name == MAIN_TEX)
        mainTextureOffset = offset;
    else
        _offsets[name] = offset;
}

Vector2 Material::GetTextureOffset(const std::string& name) const {
    if (name == MAIN_TEX) return mainTextureOffset;
    auto it = _offsets.find(name);
    return it == _offsets.end() ? Vector2() : it->second;
}

}  // namespace zarvel
