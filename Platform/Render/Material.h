#pragma once

#include <map>
#include <string>

#include "Platform/Core/Object.h"
#include "Platform/Math/Color.h"

class Texture2D;

// A shader with its properties ("_Color", "_MainTex", floats such as "_FlowSpeed"). An asset.
class Material : public Object {
public:
    std::string shader = "Unlit/Color";
    Color color = Color::White();  // "_Color"
    Texture2D* mainTexture = nullptr;  // "_MainTex"; owned elsewhere
    float mainTextureOffsetX = 0.0f;
    float mainTextureOffsetY = 0.0f;
    std::map<std::string, float> floats;
};
