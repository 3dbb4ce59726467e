/*
 * Reads JSON into a component through the field table that its Describe function fills, writes it
 * back, and checks the clamping and the error paths. Fixture supplies a component to fill, another
 * to refer to, and a context whose callbacks stand in for the asset store and the scene: two turn
 * text into objects when reading, two turn objects into text when writing. A read has two steps,
 * the table's Read and then the context's RunDeferred, and its problems collect in the context, so
 * each case of the error test takes a new Fixture.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Math/AnimationCurve.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Gradient.h"
#include "Platform/Math/Vector3.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
class SampleAsset : public Object {};

struct Style {
    float width = 1.0f;
    Gradient gradient;
    AnimationCurve curve = AnimationCurve::Constant(0, 1, 0.8f);
    // The same kind of description serves a nested struct as a component, which is how the fields
    // style and styles of Sample get their own keys, bounds and error paths.
    static void Describe(FieldTable<Style>& t) {
        t.Field("width", &Style::width).Range(0.1, 20);
        t.Field("gradient", &Style::gradient);
        t.Field("curve", &Style::curve);
    }
};

enum class Level { None, Error, Warning };

class Sample : public Component {
public:
    int count = 10;
    bool flag = true;
    std::string label = "新";
    Vector3 offset{0, 0.2f, 0};
    Color tint = Color::White();
    // The default differs from the "Error" used in the test, so a read that left this field
    // untouched would be noticed.
    Level level = Level::Warning;
    Style style;
    std::vector<Style> styles;
    Ref<SampleAsset> asset;
    std::vector<Ref<SampleAsset>> assets;
    Ref<Sample> other;
    static void Describe(FieldTable<Sample>& t) {
        t.Group("基础");
        t.Field("count", &Sample::count).Min(0).Tooltip("数量");
        t.Field("flag", &Sample::flag);
        t.Field("label", &Sample::label);
        t.Field("offset", &Sample::offset);
        t.Field("tint", &Sample::tint);
        // The names stand in the order of the enumerators: "Error" is second here and Level::Error
        // has the value 1. Reordering one list without the other would load wrong values without
        // an error.
        t.Field("level", &Sample::level).Names({"None", "Error", "Warning"});
        t.Field("style", &Sample::style);
        t.Field("styles", &Sample::styles);
        t.Field("asset", &Sample::asset);
        t.Field("assets", &Sample::assets);
        t.Field("other", &Sample::other);
    }
};

struct Fixture {
    // The members below are initialised in the order they are declared and use the ones before
    // them, so the world must stay first and each object must come before its component.
    TestWorld world;
    SampleAsset* a = world.engine().CreateAsset<SampleAsset>("A");
    GameObject* go = world.Create("go");
    Sample* s = go->AddComponent<Sample>();
    GameObject* peer = world.Create("peer");
    Sample* p = peer->AddComponent<Sample>();
    FieldContext ctx;
    Fixture() {
        ctx.file = "test.scene.json";
        // The callbacks capture this, so they hold only as long as the Fixture stays where it was
        // built; a copy would still point at the first one.
        ctx.loadAsset = [this](const std::string& path) -> Object* {
            return path == "Things/A" ? a : nullptr;
        };
        ctx.findSceneObject = [this](const std::string& id) -> GameObject* {
            return id == "peer" ? peer : nullptr;
        };
        ctx.pathOfAsset = [this](const Object* o) { return o == a ? "Things/A" : ""; };
        ctx.idOfSceneObject = [this](const GameObject* g) { return g == peer ? "peer" : ""; };
    }
    bool Read(const char* text) {
        bool ok = FieldTable<Sample>::Get().Read(*s, Json::parse(text), ctx);
        // The deferred work runs before the errors are looked at, so a problem that comes up only
        // in this step still makes the read fail. Clamping warnings do not count as failure.
        ctx.RunDeferred();
        return ok && ctx.errors.empty();
    }
};
}  // namespace

TEST(FieldTable, ReadsEveryKindOfFieldAndWritesItBack) {
    Fixture f;
    ASSERT_TRUE(f.Read(R"({
        "count": 7, "flag": false, "label": "阵营", "offset": [1, 2, 3], "tint": "#FF000080",
        "level": "Error", "style": {"width": 2.5, "curve": {"keys": [{"time": 0, "value": 1}]}},
        "styles": [{"width": 3}, {}], "asset": "Things/A", "assets": ["Things/A", null],
        "other": "peer"})"))
        << f.ctx.errors.front().Text();
    EXPECT_EQ(f.s->count, 7);
    EXPECT_FALSE(f.s->flag);
    EXPECT_EQ(f.s->label, "阵营");
    EXPECT_EQ(f.s->offset, Vector3(1, 2, 3));
    // The last two hex digits are the alpha: 80 is 128 of 255, about 0.5.
    EXPECT_FLOAT_EQ(f.s->tint.a, 128.0f / 255.0f);
    EXPECT_EQ(f.s->level, Level::Error);
    EXPECT_FLOAT_EQ(f.s->style.width, 2.5f);
    EXPECT_EQ(f.s->style.curve.length(), 1);
    ASSERT_EQ(f.s->styles.size(), 2u);
    // The second style was given as {}, so a key left out keeps the member's default.
    EXPECT_FLOAT_EQ(f.s->styles[1].width, 1.0f);
    EXPECT_EQ(f.s->asset.Get(), f.a);
    // The null entry keeps its place in the list as an empty reference instead of being dropped.
    EXPECT_EQ(f.s->assets.size(), 2u);
    EXPECT_EQ(f.s->other.Get(), f.p);

    Json out;
    FieldTable<Sample>::Get().Write(*f.s, out, f.ctx);
    EXPECT_EQ(out["level"], "Error");
    EXPECT_EQ(out["asset"], "Things/A");
    EXPECT_EQ(out["other"], "peer");
    // The second fixture starts from the defaults and resolves "Things/A" and "peer" to its own
    // objects, so values are compared across the two and references are not. The gradient was not
    // in the input; its default makes the round trip.
    Fixture g;
    ASSERT_TRUE(FieldTable<Sample>::Get().Read(*g.s, out, g.ctx));
    g.ctx.RunDeferred();
    EXPECT_EQ(g.s->offset, f.s->offset);
    EXPECT_EQ(g.s->style.curve, f.s->style.curve);
    EXPECT_EQ(g.s->style.gradient, f.s->style.gradient);
}

TEST(FieldTable, BoundsClampWithAWarningNamingFileAndPath) {
    Fixture f;
    ASSERT_TRUE(f.Read(R"({"count": -4, "style": {"width": 50}})"));
    EXPECT_EQ(f.s->count, 0);
    EXPECT_FLOAT_EQ(f.s->style.width, 20.0f);
    ASSERT_EQ(f.ctx.warnings.size(), 2u);
    EXPECT_EQ(f.ctx.warnings[0].Text(),
              "test.scene.json: count: value -4 is below its minimum 0; using 0");
}

TEST(FieldTable, ErrorsNameFileAndJsonPath) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Paths go down into lists, as in styles[1].width, where the valid first element adds no
    // error. A fraction such as 1.5 is refused for a whole-number field rather than rounded.
    const Case cases[] = {
        {R"({"cuont": 1})", "test.scene.json: cuont: unknown field 'cuont'"},
        {R"({"count": "ten"})", "test.scene.json: count: expected a whole number, found a string"},
        {R"({"count": 1.5})", "test.scene.json: count: expected a whole number, found a number"},
        {R"({"styles": [{}, {"width": true}]})",
         "test.scene.json: styles[1].width: expected a number, found a boolean"},
        {R"({"asset": "Things/B"})", "test.scene.json: asset: no asset 'Things/B' to refer to"},
        {R"({"other": "nobody"})", "test.scene.json: other: no object 'nobody' to refer to"},
        {R"({"level": "Loud"})",
         "test.scene.json: level: \"Loud\" is not one of: None, Error, Warning"},
        {R"({"tint": "#12"})",
         "test.scene.json: tint: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"#12\""},
    };
    for (const Case& c : cases) {
        Fixture f;
        EXPECT_FALSE(f.Read(c.json)) << c.json;
        ASSERT_FALSE(f.ctx.errors.empty()) << c.json;
        EXPECT_EQ(f.ctx.errors.front().Text(), c.error);
    }
}

}  // namespace zarvel
