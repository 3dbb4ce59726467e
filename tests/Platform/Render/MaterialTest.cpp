/*
 * Checks that a material knows a property either from its shader or from a value set on it, and
 * that the names "_MainTex" and "_Color" read and write the public fields.
 */
#include <gtest/gtest.h>

#include "Platform/Render/Material.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

TEST(Material, PropertiesComeFromTheShaderOrFromValuesSet) {
    Material flat;
    EXPECT_TRUE(flat.HasProperty("_Color"));
    EXPECT_FALSE(flat.HasProperty("_MainTex"));
    Material path("Path/Flow");
    EXPECT_TRUE(path.HasProperty("_MainTex"));
    EXPECT_TRUE(path.HasProperty("_FlowSpeed"));
    // The shader has this property, but no value was set, so the caller's fallback comes back.
    EXPECT_EQ(path.GetFloat("_FlowSpeed", -1.0f), -1.0f);
    flat.SetFloat("_Glow", 2.0f);
    EXPECT_TRUE(flat.HasProperty("_Glow"));
    EXPECT_EQ(flat.GetFloat("_Glow"), 2.0f);
}

TEST(Material, NamedPropertiesMapToTheFields) {
    TestWorld world;
    auto* texture = world.engine().CreateAsset<Texture2D>("strip");
    Material m("Unlit/Transparent");
    m.SetTexture("_MainTex", texture);
    m.SetTextureOffset("_MainTex", {2.5f, 0.0f});
    m.SetColor("_Color", Color::Red());
    EXPECT_EQ(m.mainTexture.Get(), texture);
    EXPECT_EQ(m.mainTextureOffset, Vector2(2.5f, 0.0f));
    EXPECT_EQ(m.color, Color::Red());
    EXPECT_EQ(m.GetTexture("_MainTex"), texture);
    // Another name does not fall back to the main texture or its offset.
    EXPECT_EQ(m.GetTexture("_Other"), nullptr);
    EXPECT_EQ(m.GetTextureOffset("_Other"), Vector2());
}

}  // namespace zarvel
