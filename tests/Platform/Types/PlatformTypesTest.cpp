/*
 * Checks that engine types can be created by name and filled from JSON, as data files do it. The
 * fixture looks a type up in the registry, creates the object, reads its fields through a shared
 * FieldContext, and lets later reads find earlier assets by name. Order therefore matters: a
 * texture must be read before the material that names it. The context also gathers errors and
 * warnings over all reads of a test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Physics2D/Collider2D.h"
#include "Platform/Render/Camera.h"
#include "Platform/Render/LineRenderer.h"
#include "Platform/Render/Material.h"
#include "Platform/Render/MeshRenderer.h"
#include "Platform/Render/TextLabel.h"
#include "Platform/Render/Texture2D.h"
#include "Platform/Types/PlatformTypes.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
// The asset lookup captures this, so a Fixture must stay where it was built and not be copied or
// moved. The assets list holds plain pointers to objects handed to the engine; the list does not
// own them.
struct Fixture {
    TestWorld world;
    FieldContext ctx;
    std::vector<Object*> assets;
    Fixture() {
        RegisterPlatformTypes();
        RegisterPlatformTypes();  // twice is harmless
        ctx.file = "types.json";
        // Finds only assets that ReadAsset has already added, by exact name; otherwise the
        // reference gets null.
        ctx.loadAsset = [this](const std::string& path) -> Object* {
            for (Object* o : assets)
                if (o->GetName() == path) return o;
            return nullptr;
        };
    }
    // Returns null for an unknown type, after recording a failure, so callers must check the
    // result before use. Work that the read put off runs before the component is handed back.
    Component* ReadComponent(GameObject* go, const char* type, const char* fields) {
        const auto* t = TypeRegistry::FindComponent(type);
        EXPECT_NE(t, nullptr) << type;
        if (!t) return nullptr;
        Component* c = t->add(*go);
        EXPECT_TRUE(t->read(*c, Json::parse(fields), ctx)) << type;
        ctx.RunDeferred();
        return c;
    }
    Object* ReadAsset(const char* type, const char* name, const char* fields) {
        const auto* t = TypeRegistry::FindAsset(type);
        EXPECT_NE(t, nullptr) << type;
        if (!t) return nullptr;
        Object* o = world.engine().AdoptAsset(t->create());
        o->SetName(name);
        EXPECT_TRUE(t->read(*o, Json::parse(fields), ctx)) << type;
        // Listed only after its own read, so an asset cannot find itself while its fields are
        // being filled.
        assets.push_back(o);
        return o;
    }
};
}  // namespace

TEST(PlatformTypes, DataFilesSetEveryTypeByName) {
    Fixture f;
    // dynamic_cast passes null through, so the single check below covers both an unknown type and
    // an object of the wrong class.
    auto* tex = dynamic_cast<Texture2D*>(
        f.ReadAsset("Texture2D", "Textures/Stripe",
                    R"({"width": 2, "height": 1, "wrapMode": "Clamp", "filterMode": "Point",
            "pixels": ["#FF0000", [0, 0, 1, 1]]})"));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->wrapMode, Texture2D::WrapMode::Clamp);
    // The second pixel is written as an array and the first as a hex text; both notations may
    // appear in one list.
    EXPECT_EQ(tex->GetPixel(1, 0), Color::Blue());
    auto* mat = dynamic_cast<Material*>(f.ReadAsset(
        "Material", "Materials/Path",
        R"({"shader": "Path/Flow", "color": "#FFFFFF80", "mainTexture": "Textures/Stripe",
            "mainTextureOffset": [0.5, 0]})"));
    ASSERT_NE(mat, nullptr);
    // The reference must be the very object read above, not an equal copy.
    EXPECT_EQ(mat->mainTexture.Get(), tex);
    EXPECT_EQ(mat->mainTextureOffset, Vector2(0.5f, 0));

    GameObject* go = f.world.Create("obj");
    auto* mesh = dynamic_cast<MeshRenderer*>(
        f.ReadComponent(go, "MeshRenderer",
                        R"({"shape": "Circle", "size": 2, "sharedMaterial": "Materials/Path"})"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->shape, MeshRenderer::Shape::Circle);
    EXPECT_EQ(mesh->sharedMaterial.Get(), mat);
    auto* label = dynamic_cast<TextLabel*>(
        f.ReadComponent(go, "TextLabel", R"({"text": "<color=red>20</color>", "fontSize": 0.8})"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "<color=red>20</color>");
    auto* line = dynamic_cast<LineRenderer*>(f.ReadComponent(
        go, "LineRenderer",
        R"({"positions": [[0, 0, 0], [3, 4, 0]], "widthMultiplier": 2, "material": "Materials/Path",
            "useWorldSpace": false, "textureMode": "Tile",
            "widthCurve": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0.5}]}})"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->textureMode, LineRenderer::TextureMode::Tile);
    // The curve gives 0.5 at the end, and the multiplier of 2 makes it 1.
    EXPECT_FLOAT_EQ(line->WidthAt(1.0f), 1.0f);
    auto* cam =
        dynamic_cast<Camera*>(f.ReadComponent(go, "Camera", R"({"orthographicSize": 220})"));
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 220.0f);
    auto* col = dynamic_cast<Collider2D*>(f.ReadComponent(
        go, "Collider2D", R"({"shape": "Hexagon", "radius": 0.6, "offset": [0, 0.1]})"));
    ASSERT_NE(col, nullptr);
    EXPECT_FLOAT_EQ(col->offset.y, 0.1f);
    // The note is evaluated only on failure, when the list has a first element.
    EXPECT_TRUE(f.ctx.errors.empty()) << f.ctx.errors.front().Text();
}

TEST(PlatformTypes, BoundsAndUnknownFieldsAreReported) {
    Fixture f;
    GameObject* go = f.world.Create("obj");
    const auto* t = TypeRegistry::FindComponent("Collider2D");
    ASSERT_NE(t, nullptr);
    Component* c = t->add(*go);
    // A value out of bounds is not an error: the read succeeds, the radius is raised to 0, and one
    // warning is left. An unknown field, below, makes the read fail.
    EXPECT_TRUE(t->read(*c, Json::parse(R"({"radius": -1})"), f.ctx));
    EXPECT_EQ(static_cast<Collider2D*>(c)->radius, 0.0f);
    ASSERT_EQ(f.ctx.warnings.size(), 1u);
    EXPECT_FALSE(t->read(*c, Json::parse(R"({"radius2": 1})"), f.ctx));
    // A material may only point at a texture.
    f.ReadAsset("Material", "Materials/Plain", "{}");
    const auto* m = TypeRegistry::FindAsset("Material");
    // Created by hand because ReadAsset expects its read to succeed.
    Object* bad = f.world.engine().AdoptAsset(m->create());
    EXPECT_FALSE(m->read(*bad, Json::parse(R"({"mainTexture": "Materials/Plain"})"), f.ctx));
}

}  // namespace zarvel
