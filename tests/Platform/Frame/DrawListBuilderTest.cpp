/*
 * Checks how a scene becomes a flat list of things to draw. Each test builds objects in a small
 * world, steps it once and reads the list the builder made in that step: items in drawing order,
 * each pointing into a separate array of meshes, lines or labels. Covered are the order, what is
 * skipped, transforms and colours, line widths and textures, the choice of camera, and the shorter
 * list made for the window alone. The builder has to be installed in the engine before the step
 * that should produce a list.
 */
#include <gtest/gtest.h>

#include "Platform/Frame/DrawListBuilder.h"
#include "Platform/Render/Camera.h"
#include "Platform/Render/LineRenderer.h"
#include "Platform/Render/MeshRenderer.h"
#include "Platform/Render/TextLabel.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
// A world with the builder installed and, unless told otherwise, a main camera at (10, 20) whose
// view reaches 200 units up and down. The positions and screen limits in the tests follow from
// these numbers.
struct Frame {
    TestWorld world;
    // Made from the world's engine, so it has to stay declared after the world.
    Material* plain = world.engine().CreateAsset<Material>("Plain");

    explicit Frame(bool withCamera = true) {
        DrawListBuilder::Install(world.engine());
        if (!withCamera) return;
        GameObject* cam = world.Create("Main Camera");
        cam->tag = Camera::MAIN_CAMERA_TAG;
        cam->SetPosition({10, 20, -10});
        cam->AddComponent<Camera>()->orthographicSize = 200.0f;
    }
    // Steps the world once so that the builder runs, then returns a reference to the builder's own
    // list. Copy out whatever must be compared with a later frame before calling this again.
    const DrawList& Draw() {
        world.Step();
        return DrawListBuilder::Of(world.engine()).LastFrame();
    }
    MeshRenderer* Mesh(const std::string& name, GameObject* parent = nullptr) {
        return world.Create(name, parent)->AddComponent<MeshRenderer>();
    }
    // A line needs a material to be drawn, so it gets the plain one here; tests that want another,
    // or none, replace it on the returned component.
    LineRenderer* Line(const std::string& name, std::vector<Vector3> points) {
        auto* line = world.Create(name)->AddComponent<LineRenderer>();
        line->SetPositions(std::move(points));
        line->material = plain;
        return line;
    }
    // The objects' names in drawing order, each with a letter for the kind of item.
    std::vector<std::string> Order(const DrawList& list) {
        std::vector<std::string> out;
        // The index counts within the array of the item's own kind, so the kind has to be checked
        // before it is used.
        for (const DrawItem& item : list.items) {
            int id = 0;
            std::string kind;
            if (item.kind == DrawItemKind::Mesh) {
                id = list.meshes[item.index].objectId;
                kind = "M:";
            } else if (item.kind == DrawItemKind::Line) {
                id = list.lines[item.index].objectId;
                kind = "L:";
            } else {
                id = list.texts[item.index].objectId;
                kind = "T:";
            }
            // Items carry only an object id, so the name is looked up among the living objects. An
            // id that matches none adds no entry, which makes the result too short and fails the
            // comparison.
            for (const auto& o : world.engine().GameObjects())
                if (o->GetInstanceID() == id) out.push_back(kind + o->GetName());
        }
        return out;
    }
};
}  // namespace

TEST(DrawListBuilder, OrdersBySortingOrderThenHierarchyAndSkipsWhatCannotShow) {
    Frame f;
    GameObject* b = f.Mesh("b")->gameObject();
    f.world.Create("b1", b)->AddComponent<TextLabel>()->text = "x";
    f.Mesh("b2", b);
    f.Mesh("a")->sortingOrder = -1;
    GameObject* c = f.world.Create("c");
    c->AddComponent<TextLabel>()->text = "on top";  // sorting order 10
    auto* cLine = c->AddComponent<LineRenderer>();  // sorting order 5
    cLine->SetPositions({{0, 0, 0}, {100, 0, 0}});
    cLine->material = f.plain;
    c->AddComponent<MeshRenderer>()->sortingOrder = 5;
    // Nothing of these can show.
    GameObject* inactive = f.Mesh("inactive")->gameObject();
    // The child made next is active itself and must be left out because of its parent.
    inactive->SetActive(false);
    f.Mesh("hidden child", inactive);
    f.Mesh("disabled")->SetEnabled(false);
    f.world.Create("empty label")->AddComponent<TextLabel>();
    // A single point spans no segment, so there is nothing to draw.
    f.Line("one point", {{0, 0, 0}});
    f.Line("no material", {{0, 0, 0}, {1, 0, 0}})->material = nullptr;

    const DrawList& list = f.Draw();
    // The mesh at -1 comes first, then b and b2 with the default order. At 5 the line and the mesh
    // of c tie, and the line, added first, leads. Both labels are at 10, so b1 is drawn after the
    // meshes although its parent b comes early, and the hierarchy puts it before c.
    EXPECT_EQ(f.Order(list),
              (std::vector<std::string>{"M:a", "M:b", "M:b2", "L:c", "M:c", "T:b1", "T:c"}));
    // The same scene gives the same list, frame after frame.
    const std::vector<std::string> first = f.Order(list);
    EXPECT_EQ(f.Order(f.Draw()), first);
}

TEST(DrawListBuilder, MeshesCarryTheirWorldTransformAndColourOverride) {
    Frame f;
    DrawListBuilder::Of(f.world.engine()).SetScreenSize(800, 600);
    GameObject* parent = f.world.Create("parent");
    parent->SetPosition({100, 0, 0});
    // The parent's scale multiplies the child's, 2 × 1.1 = 2.2, but not the child's offset: the
    // tile ends up at (100, 50), not (100, 100).
    parent->localScale = {2, 2, 1};
    MeshRenderer* mesh = f.Mesh("tile", parent);
    mesh->gameObject()->SetLocalPosition({0, 50, 0});
    mesh->gameObject()->localScale = {1.1f, 1.1f, 1};
    // The size is passed on as it is; the scale travels beside it and is not multiplied in.
    mesh->size = 55.4f;
    mesh->sharedMaterial = f.plain;
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::Red());
    mesh->SetPropertyBlock(block);

    const DrawList& list = f.Draw();
    EXPECT_EQ(list.screenWidth, 800);
    EXPECT_EQ(list.screenHeight, 600);
    ASSERT_TRUE(list.camera.found);
    EXPECT_EQ(list.camera.position, Vector3(10, 20, -10));
    EXPECT_FLOAT_EQ(list.camera.orthographicSize, 200.0f);
    // The camera's touch conversions follow the screen the list is drawn for.
    EXPECT_EQ(Camera::main()->pixelWidth, 800);

    ASSERT_EQ(list.meshes.size(), 1u);
    const DrawMesh& m = list.meshes[0];
    EXPECT_EQ(m.position, Vector3(100, 50, 0));
    EXPECT_FLOAT_EQ(m.scale.x, 2.2f);
    EXPECT_FLOAT_EQ(m.scale.y, 2.2f);
    EXPECT_FLOAT_EQ(m.size, 55.4f);
    EXPECT_EQ(m.color, Color::Red());
    EXPECT_EQ(m.material, f.plain);
    // The screen centre is the camera's position.
    const Vector2 centre = WorldToScreen(list, {10, 20, 0});
    // The camera's position maps to half of each side: 800 / 2 = 400 and 600 / 2 = 300.
    EXPECT_FLOAT_EQ(centre.x, 400.0f);
    EXPECT_FLOAT_EQ(centre.y, 300.0f);
    // Other overrides leave the colour alone; a cleared block gives back the material's.
    block.SetColor("_Tint", Color::Green());
    // The block still holds the earlier _Color, so the mesh stays red with the tint added.
    mesh->SetPropertyBlock(block);
    EXPECT_EQ(f.Draw().meshes[0].color, Color::Red());
    // Clearing removes _Color. The block set next holds only a tint, so the colour falls back to
    // the material's.
    block.Clear();
    block.SetColor("_Tint", Color::Green());
    mesh->SetPropertyBlock(block);
    EXPECT_EQ(f.Draw().meshes[0].color, f.plain->color);
}

TEST(DrawListBuilder, LinesSampleTheirWidthCurveAlongTheStrip) {
    Frame f;
    LineRenderer* taper = f.Line("taper", {{0, 0, 0}, {100, 0, 0}});
    // The curve falls from 1 to 0.5 along the line. Times the multiplier 10 that gives 10 at the
    // start, 10 × 0.75 = 7.5 halfway and 5 at the end.
    taper->widthCurve = AnimationCurve::Linear(0, 1, 1, 0.5f);
    taper->widthMultiplier = 10;
    LineRenderer* even = f.Line("even", {{0, 0, 0}, {30, 0, 0}, {30, 40, 0}});
    even->widthMultiplier = 4;
    LineRenderer* local = f.Line("local", {{0, 0, 0}, {1, 0, 0}});
    // Points are now relative to the object, so its scale and position apply: (1, 0) × 10 + (5, 5)
    // = (15, 5).
    local->useWorldSpace = false;
    local->gameObject()->SetPosition({5, 5, 0});
    local->gameObject()->localScale = {10, 10, 1};

    const DrawList& list = f.Draw();
    ASSERT_EQ(list.lines.size(), 3u);
    const DrawLine& t = list.lines[0];
    // A varying width makes the builder cut the line into even steps, one more point than there
    // are steps, so that points 4 and 8 are the middle and the end.
    ASSERT_EQ(t.pointCount, DrawListBuilder::WIDTH_SAMPLES + 1u);
    EXPECT_EQ(list.linePoints[t.firstPoint], Vector3(0, 0, 0));
    EXPECT_EQ(list.linePoints[t.firstPoint + 4], Vector3(50, 0, 0));
    EXPECT_EQ(list.linePoints[t.firstPoint + 8], Vector3(100, 0, 0));
    // Widths and points are parallel arrays, so the same index serves both.
    EXPECT_FLOAT_EQ(list.lineWidths[t.firstPoint], 10.0f);
    EXPECT_NEAR(list.lineWidths[t.firstPoint + 4], 7.5f, 1e-4f);
    EXPECT_FLOAT_EQ(list.lineWidths[t.firstPoint + 8], 5.0f);

    const DrawLine& e = list.lines[1];  // a constant width keeps the line's own points
    ASSERT_EQ(e.pointCount, 3u);
    EXPECT_EQ(list.linePoints[e.firstPoint + 2], Vector3(30, 40, 0));
    EXPECT_FLOAT_EQ(list.lineWidths[e.firstPoint + 1], 4.0f);

    const DrawLine& l = list.lines[2];
    EXPECT_EQ(list.linePoints[l.firstPoint + 1], Vector3(15, 5, 0));
}

TEST(DrawListBuilder, LinesTakeTheirMaterialsTextureAndTheFlowShaderRepeatsIt) {
    Frame f;
    auto* texture = f.world.engine().CreateAsset<Texture2D>("Gradient");
    auto* flow = f.world.engine().CreateAsset<Material>("Flow");
    flow->shader = "Path/Flow";
    flow->mainTexture = texture;
    // The offset comes out negated and wrapped into 0 to 1: -0.25 becomes 0.75, which is the same
    // place in a repeating texture.
    flow->mainTextureOffset = {0.25f, 0};
    flow->color = Color::Cyan();
    f.Line("flow", {{0, 0, 0}, {1, 0, 0}})->material = flow;
    f.plain->mainTexture = texture;  // a flat-colour shader has no texture to show
    f.Line("plain", {{0, 0, 0}, {1, 0, 0}});

    const DrawList& list = f.Draw();
    ASSERT_EQ(list.lines.size(), 2u);
    const DrawLine& d = list.lines[0];
    EXPECT_EQ(d.texture, texture);
    EXPECT_EQ(d.color, Color::Cyan());
    EXPECT_TRUE(d.repeatTexture);
    // Sampled at s - offset: the pattern moves from the first point towards the last.
    EXPECT_FLOAT_EQ(d.textureOffset.x, 0.75f);
    EXPECT_EQ(list.lines[1].texture, nullptr);
    EXPECT_FALSE(list.lines[1].repeatTexture);
}

TEST(DrawListBuilder, WithoutAMainCameraOnlyTheInterfaceIsDrawn) {
    Frame f(false);
    f.Mesh("tile");
    GameObject* other = f.world.Create("Untagged camera");
    // A camera without the main camera's tag does not count, so the mesh has no view to be drawn
    // in and is left out of the list.
    other->AddComponent<Camera>();
    const DrawList& list = f.Draw();
    EXPECT_FALSE(list.camera.found);
    EXPECT_TRUE(list.items.empty());
    EXPECT_TRUE(list.meshes.empty());
}

TEST(DrawListBuilder, TheMainCameraIsOnTheFirstTaggedObjectMadeEvenIfItsCameraCameLater) {
    Frame f(false);
    GameObject* first = f.world.Create("First");
    GameObject* second = f.world.Create("Second");
    for (GameObject* g : {first, second})
        g->tag = Camera::MAIN_CAMERA_TAG;
    auto* late = second->AddComponent<Camera>();
    auto* early = first->AddComponent<Camera>();  // added after the second object's camera
    // The age of the objects decides, not that of their cameras.
    EXPECT_EQ(DrawListBuilder::FindMainCamera(f.world.engine()), early);
    // A disabled camera is passed over and the search goes on to the next tagged object.
    early->SetEnabled(false);
    EXPECT_EQ(DrawListBuilder::FindMainCamera(f.world.engine()), late);
    second->tag = "Untagged";  // tags change without telling anyone: asked afresh each time
    EXPECT_EQ(DrawListBuilder::FindMainCamera(f.world.engine()), nullptr);
    early->SetEnabled(true);
    // No step runs between this call and the lookup, so a destroyed object has to drop out at
    // once. The second camera is no help, since its object has lost the tag.
    Object::Destroy(first);
    EXPECT_EQ(DrawListBuilder::FindMainCamera(f.world.engine()), nullptr);
}

// Built for the window alone, the list leaves out the labels and lines that show nothing, and
// keeps every tile and the order of the rest.
TEST(DrawListBuilder, ForTheWindowAloneLabelsAndLinesOffTheScreenAreLeftOut) {
    Frame f;  // camera at (10, 20), half height 200: the screen spans about ±356 × ±200 around it
    DrawListBuilder& builder = DrawListBuilder::Of(f.world.engine());
    for (int i = 0; i < 4; ++i) {
        GameObject* tile = f.Mesh("tile" + std::to_string(i))->gameObject();
        // The view spans x from about -346 to 366, because the camera is at 10. Tiles at 0 and 250
        // are inside, those at 500 and 750 outside, and each label sits on its tile.
        tile->SetPosition({i * 250.0f, 0, 0});  // the last two are off the screen
        f.world.Create("label" + std::to_string(i), tile)->AddComponent<TextLabel>()->text = "12";
    }
    f.Line("near", {{0, 0, 0}, {100, 0, 0}});
    f.Line("far", {{2000, 0, 0}, {2100, 0, 0}});
    f.Line("across", {{-2000, 100, 0}, {2000, 100, 0}});  // both ends off, the middle on
    auto* wide = f.world.Create("wide label")->AddComponent<TextLabel>();
    wide->text = std::string(40, 'w');
    wide->fontSize = 30.0f;
    // To be seen it has to reach about 534 units to the left, from 900 to the right edge at 366.
    wide->gameObject()->SetPosition({900, 0, 0});  // off, but long enough to reach in

    // The list of an ordinary step holds everything, on the screen or not, and serves as the
    // reference for the shorter one.
    const std::vector<std::string> whole = f.Order(f.Draw());
    DrawList visible;
    builder.Build(f.world.engine(), visible, true);
    std::vector<std::string> kept = whole;
    // Entries are removed from the full order instead of being listed anew, so the check also
    // proves that the rest keeps its order.
    std::erase_if(kept, [](const std::string& s) {
        return s == "T:label2" || s == "T:label3" || s == "L:far";
    });
    EXPECT_EQ(f.Order(visible), kept);
    EXPECT_EQ(visible.meshes.size(), 4u);
    // Leaving lines out must not push the two parallel arrays out of step.
    EXPECT_EQ(visible.linePoints.size(), visible.lineWidths.size());

    // Without a presenter and without whole frames, nothing is built, but the camera still
    // takes the screen size.
    builder.SetKeepWholeFrames(false);
    builder.SetScreenSize(1000, 500);
    // Installing again without a callback takes the presenter away, so nobody asks for a list.
    DrawListBuilder::Install(f.world.engine());
    const size_t before = builder.LastFrame().items.size();
    f.Mesh("new tile");
    EXPECT_EQ(f.Draw().items.size(), before);  // not rebuilt
    EXPECT_EQ(Camera::main()->pixelWidth, 1000);
    EXPECT_FALSE(builder.BuildsFrames());
    int presented = 0;
    // With a presenter, lists are built again, for the window alone. All five tiles are in it, but
    // only three labels: those of the first two tiles and the wide one.
    DrawListBuilder::Install(f.world.engine(), [&](const DrawList& list) {
        ++presented;
        EXPECT_EQ(list.meshes.size(), 5u);
        EXPECT_EQ(list.texts.size(), 3u);
    });
    f.Draw();
    // One step must present one list.
    EXPECT_EQ(presented, 1);
}

}  // namespace zarvel
