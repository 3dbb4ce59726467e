#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Object.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Render/Texture2D.h"

namespace zarvel {

template <class T>
class FieldTable;

// A shader with its properties: "_Color", "_MainTex" (texture and offset) and floats such as
// "_FlowSpeed". An asset, shared by every renderer that draws with it.
class Material : public Object {
public:
    // The shaders the renderer knows. "Unlit/Color" is a flat colour; "Unlit/Texture" a texture
    // tinted by the colour; "Unlit/Transparent" the same with alpha blending; "Path/Flow" a
    // transparent texture scrolled along a line, with "_FlowSpeed".
    static constexpr const char* DEFAULT_SHADER = "Unlit/Color";
    static const std::vector<std::string>& ShaderNames();
    // The properties a shader declares; empty for an unknown shader.
    static const std::vector<std::string>& ShaderProperties(std::string_view shader);

    Material() = default;
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

    std::string shader = DEFAULT_SHADER;
    Color color = Color::White();  // "_Color"
    Ref<Texture2D> mainTexture;    // "_MainTex"
    Vector2 mainTextureOffset;     // "_MainTex" offset, in texture widths and heights
    Vector2 mainTextureScale{1.0f, 1.0f};

    static void Describe(FieldTable<Material>& t);

    // Whether the shader declares the property, or a value was set for it on this material.
    bool HasProperty(std::string_view name) const;

    void SetFloat(const std::string& name, float value) { _floats[name] = value; }
    float GetFloat(const std::string& name, float fallback = 0.0f) const;
    const std::map<std::string, float>& Floats() const { return _floats; }

    // "_Color" and "_MainTex" map to the fields above; other names are kept per material.
    void SetColor(const std::string& name, const Color& value);
    Color GetColor(const std::string& name) const;
    void SetTexture(const std::string& name, Texture2D* texture);
    Texture2D* GetTexture(const std::string& name) const;
    void SetTextureOffset(const std::string& name, const Vector2& offset);
    Vector2 GetTextureOffset(const std::string& name) const;

private:
    std::map<std::string, float> _floats;
    std::map<std::string, Color> _colors;
    std::map<std::string, Ref<Texture2D>> _textures;
    std::map<std::string, Vector2> _offsets;
};

}  // namespace zarvel
