/*
 * Drives the path manager through a small test world and checks the whole life of a path line.
 * AddPath takes an idle line from a pool, dresses it in the given faction's style and files a
 * record under the ordered pair of tile IDs; RemovePath, the periodic sweep and the flow routine
 * take records out and give their lines back. Counts of paths, idle lines and total lines are
 * therefore the main evidence. The tests create tiles first, usually step the world once so that
 * the manager starts, and then ask for paths. The last test adds the marks drawn for packets and
 * captures.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Core/Time.h"
#include "Platform/Render/LineRenderer.h"
#include "Platform/Render/MarkRenderer.h"
#include "tests/support/GameWorld.h"

namespace zarvel {

namespace {
using Op = HexTile::OperationType;

// A manager and tiles that never start operations of their own: the tests call the registry
// directly, as the tiles and the touch input do.
struct Paths {
    // Has to stay the first member: the factions and the manager reference below are initialised
    // from it, and C++ initialises members in the order they are declared.
    GameWorld world;
    FactionConfig* red = world.Faction("Red");
    FactionConfig* blue = world.Faction("Blue");
    PathManager& paths = world.Paths();

    HexTile& Tile(FactionConfig* faction, Vector3 position = {}) {
        return world.Tile({.faction = faction, .enableAutoGrowth = false, .position = position});
    }
    const PathManager::PathRecord& Record(const HexTile& a, const HexTile& b) {
        const PathManager::PathRecord* r = paths.FindPath(a.GetInstanceID(), b.GetInstanceID());
        EXPECT_NE(r, nullptr);
        return *r;
    }
};

// The flow routine moves a line by shifting this texture offset, so the flow tests compare it with
// flow speed times game time.
float OffsetOf(const PathManager::PathRecord& r) {
    return r.Line()->material->GetTextureOffset("_MainTex").x;
}
}  // namespace

TEST(PathPool, StartsWithThirtyIdleLinesUnderThePoolRoot) {
    Paths p;
    GameObject* root = p.paths.PoolRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "[PathPool]");
    EXPECT_EQ(root->GetParent(), p.paths.gameObject());
    ASSERT_EQ(root->GetChildren().size(), 30u);
    EXPECT_EQ(root->GetChildren().front()->GetName(), "PathLine_1");
    EXPECT_EQ(root->GetChildren().back()->GetName(), "PathLine_30");
    for (GameObject* child : root->GetChildren()) {
        // An idle line can never draw: inactive and without points.
        EXPECT_FALSE(child->activeSelf());
        auto* line = child->GetComponent<LineRenderer>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->positionCount(), 0);
        EXPECT_TRUE(line->useWorldSpace);
        EXPECT_FALSE(line->castShadows || line->receiveShadows || line->useLightProbes);
    }
}

// With 31 targets against 30 pooled lines, the last request finds the pool empty and a new line is
// made. That line stays in the pool afterwards, so the total remains 31 when all paths are gone.
TEST(PathPool, GrowsByOneForAThirtyFirstPathAndTakesEveryLineBack) {
    Paths p;
    HexTile& source = p.Tile(p.red);
    std::vector<HexTile*> targets;
    for (int i = 0; i < 31; ++i)
        targets.push_back(&p.Tile(p.blue, {100.0f * static_cast<float>(i + 1), 0, 0}));
    p.world.Step();
    for (HexTile* t : targets)
        p.paths.AddPath(&source, t, Op::Attack, p.red);
    EXPECT_EQ(p.paths.PathCount(), 31u);
    EXPECT_EQ(p.paths.TotalLineCount(), 31u);
    EXPECT_EQ(p.paths.IdleLineCount(), 0u);
    // Made on demand with the queue empty: named after the queue's length again.
    EXPECT_EQ(p.Record(source, *targets.back()).Line()->gameObject()->GetName(), "PathLine_1");

    p.paths.RemovePath(source.GetInstanceID(), targets.front()->GetInstanceID());
    // The repeat must not put the same line into the queue twice: the idle count below stays at 1.
    p.paths.RemovePath(source.GetInstanceID(), targets.front()->GetInstanceID());  // no path
    EXPECT_EQ(p.paths.IdleLineCount(), 1u);
    p.paths.RemoveAllPathsByID(source.GetInstanceID());
    EXPECT_EQ(p.paths.PathCount(), 0u);
    EXPECT_TRUE(p.paths.ActivePaths().empty());
    EXPECT_EQ(p.paths.IdleLineCount(), 31u);
    EXPECT_EQ(p.paths.TotalLineCount(), 31u);
    // Returned lines have to look like new idle ones again: inactive, without points and without
    // the material of their last path.
    for (GameObject* child : p.paths.PoolRoot()->GetChildren()) {
        EXPECT_FALSE(child->activeSelf());
        EXPECT_EQ(child->GetComponent<LineRenderer>()->positionCount(), 0);
        EXPECT_FALSE(child->GetComponent<LineRenderer>()->material);
    }
}

TEST(PathRegistry, DressesALineBetweenTheTilesInTheSourceFactionsStyle) {
    Paths p;
    p.red->attackPathStyle.maxWidth = 12.0f;
    HexTile& a = p.Tile(p.red, {0, 0, 0});
    HexTile& b = p.Tile(p.blue, {100, 0, 0});
    p.world.Step();
    p.paths.AddPath(&a, &b, Op::Attack, p.red);
    const auto& r = p.Record(a, b);
    EXPECT_EQ(r.SourceID(), a.GetInstanceID());
    EXPECT_EQ(r.TargetID(), b.GetInstanceID());
    EXPECT_EQ(r.Style(), &p.red->attackPathStyle);
    LineRenderer* line = r.Line();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->gameObject()->activeSelf());
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(0), Vector3(0, 0.5f, 0));
    EXPECT_EQ(line->GetPosition(1), Vector3(100, 0.5f, 0));
    EXPECT_FLOAT_EQ(line->widthMultiplier, 12.0f);
    EXPECT_EQ(line->widthCurve, p.red->attackPathStyle.widthCurve);
    ASSERT_TRUE(line->material);
    EXPECT_FLOAT_EQ(line->material->GetFloat("_FlowSpeed"), 2.0f);
    ASSERT_NE(line->material->mainTexture.Get(), nullptr);

    // The registry needs two distinct, active tiles.
    p.paths.AddPath(&a, &a, Op::Attack, p.red);
    p.paths.AddPath(&a, nullptr, Op::Attack, p.red);
    b.gameObject()->SetActive(false);
    p.paths.AddPath(&b, &a, Op::Attack, p.blue);
    // Only the first request counted: the same tile twice, a null target and an inactive source
    // were each ignored. The path from a to b is also still there although b is now inactive,
    // since no sweep has run in between.
    EXPECT_EQ(p.paths.PathCount(), 1u);
}

TEST(PathRegistry, ASecondRequestForThePairKeepsTheFirstLineAndStyle) {
    Paths p;
    HexTile& a = p.Tile(p.red);
    HexTile& b = p.Tile(p.blue, {100, 0, 0});
    p.world.Step();
    p.paths.AddPath(&a, &b, Op::Attack, p.red);
    LineRenderer* first = p.Record(a, b).Line();
    // The pair alone decides whether a path exists, so a different operation type neither adds a
    // line nor restyles the present one.
    p.paths.AddPath(&a, &b, Op::Transfer, p.red);
    EXPECT_EQ(p.paths.PathCount(), 1u);
    EXPECT_EQ(p.Record(a, b).Line(), first);
    EXPECT_EQ(p.Record(a, b).Style(), &p.red->attackPathStyle);
    // The other direction is another pair.
    p.paths.AddPath(&b, &a, Op::Transfer, p.blue);
    EXPECT_EQ(p.paths.PathCount(), 2u);
    EXPECT_EQ(p.Record(b, a).Style(), &p.blue->transferPathStyle);
}

TEST(PathSweep, RunsAtStartAndThenEveryFiveSeconds) {
    Paths p;
    HexTile& a = p.Tile(p.red);
    HexTile& b = p.Tile(p.blue, {100, 0, 0});
    HexTile& c = p.Tile(p.blue, {200, 0, 0});
    // Added before the manager's first frame; the target goes before the sweep's first pass.
    p.paths.AddPath(&a, &b, Op::Attack, p.red);
    p.paths.AddPath(&a, &c, Op::Attack, p.red);
    // AddPath needs an active tile, so b is switched off only after its path is in place.
    b.gameObject()->SetActive(false);
    p.world.Step();  // the manager starts: the sweep runs at once
    EXPECT_FALSE(p.paths.HasPath(a.GetInstanceID(), b.GetInstanceID()));
    EXPECT_TRUE(p.paths.HasPath(a.GetInstanceID(), c.GetInstanceID()));
    EXPECT_EQ(p.paths.IdleLineCount(), 29u);

    p.world.AdvanceSeconds(1.0);
    c.SetEnabled(false);  // a disabled target is unregistered
    p.world.AdvanceSeconds(3.5);
    // About 4.5 s after the first sweep the next one is not due, so the path outlives its target
    // for now.
    EXPECT_TRUE(p.paths.HasPath(a.GetInstanceID(), c.GetInstanceID()));
    p.world.AdvanceSeconds(0.6);  // past 5 s of game time
    EXPECT_EQ(p.paths.PathCount(), 0u);
    EXPECT_TRUE(p.paths.ActivePaths().empty());
    EXPECT_EQ(p.paths.IdleLineCount(), 30u);
}

TEST(PathSweep, DropsEveryPathOfAnInactiveSource) {
    Paths p;
    HexTile& a = p.Tile(p.red);
    HexTile& b = p.Tile(p.blue, {100, 0, 0});
    HexTile& c = p.Tile(p.blue, {200, 0, 0});
    p.world.Step();
    p.paths.AddPath(&a, &b, Op::Attack, p.red);
    p.paths.AddPath(&a, &c, Op::Attack, p.red);
    p.paths.AddPath(&b, &c, Op::Transfer, p.blue);
    // a is the source of two paths and the path from b to c does not touch it, so one line stays
    // in use and 29 are idle.
    a.gameObject()->SetActive(false);
    p.paths.CleanupInvalidPaths();
    EXPECT_EQ(p.paths.PathCount(), 1u);
    EXPECT_TRUE(p.paths.HasPath(b.GetInstanceID(), c.GetInstanceID()));
    EXPECT_EQ(p.paths.IdleLineCount(), 29u);
}

TEST(PathMaterials, GradientTextureHasTheGradientAtEachPixel) {
    GameWorld world;
    Gradient g;
    g.SetKeys({{Color::Red(), 0.0f}, {Color::Yellow(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    Texture2D* tex = PathManager::CreateGradientTexture(g);
    ASSERT_EQ(tex->width, 128);
    ASSERT_EQ(tex->height, 1);
    EXPECT_EQ(tex->wrapMode, Texture2D::WrapMode::Clamp);
    EXPECT_EQ(tex->filterMode, Texture2D::FilterMode::Bilinear);
    // One step of an 8-bit colour channel. Rounding to the nearest step errs by at most half of
    // it; 0.51 leaves a little room for float error.
    const float step = 1.0f / 255.0f;
    auto near = [&](Color got, Color want) {
        EXPECT_NEAR(got.r, want.r, step * 0.51f);
        EXPECT_NEAR(got.g, want.g, step * 0.51f);
        EXPECT_NEAR(got.b, want.b, step * 0.51f);
        EXPECT_NEAR(got.a, want.a, step * 0.51f);
    };
    near(tex->GetPixel(0, 0), Color::Red());
    near(tex->GetPixel(127, 0), Color::Yellow());
    // Pixel i shows the gradient at i / (width - 1), here 63 / 127, or about 0.496. Dividing by
    // 127 rather than 128 is what puts the last key exactly on the last pixel.
    near(tex->GetPixel(63, 0), Color::Lerp(Color::Red(), Color::Yellow(), 63.0f / 127.0f));
}

// Materials are cached by style object, not by its contents. Red's attack style and blue's attack
// style make two materials, the path from c reuses red's, and red's transfer style makes the
// third.
TEST(PathMaterials, OneMaterialPerStyleObjectEvenWhenTheLooksAreAlike) {
    Paths p;
    HexTile& a = p.Tile(p.red);
    HexTile& b = p.Tile(p.blue, {100, 0, 0});
    HexTile& c = p.Tile(p.red, {200, 0, 0});
    p.world.Step();
    p.paths.AddPath(&a, &b, Op::Attack, p.red);
    p.paths.AddPath(&b, &a, Op::Attack, p.blue);  // default styles, other gradient objects
    EXPECT_EQ(p.paths.MaterialCount(), 2u);
    EXPECT_NE(p.Record(a, b).Line()->material.Get(), p.Record(b, a).Line()->material.Get());
    p.paths.AddPath(&c, &b, Op::Attack, p.red);  // the same style: the cached material
    EXPECT_EQ(p.Record(c, b).Line()->material.Get(), p.Record(a, b).Line()->material.Get());
    p.paths.AddPath(&a, &c, Op::Transfer, p.red);
    EXPECT_EQ(p.paths.MaterialCount(), 3u);
}

TEST(PathMaterials, WithoutADefaultMaterialTheFlowShaderIsUsedWithOneWarning) {
    Paths p;
    HexTile& a = p.Tile(p.red);
    HexTile& b = p.Tile(p.blue, {100, 0, 0});
    p.world.Step();
    p.paths.AddPath(&a, &b, Op::Attack, p.red);
    p.paths.AddPath(&b, &a, Op::Transfer, p.blue);
    EXPECT_EQ(p.Record(a, b).Line()->material->shader, "Path/Flow");
    EXPECT_EQ(p.Record(b, a).Line()->material->shader, "Path/Flow");
    // Two styles have fallen back to the shader by now, yet the warning appears once.
    EXPECT_EQ(p.world.log().Count("no _defaultAttackMaterial"), 1u);

    // A style's own material gives the shader, and only the shader.
    auto* own = p.world.engine().CreateAsset<Material>("Own");
    own->shader = "Unlit/Transparent";
    own->color = Color::Green();
    p.blue->attackPathStyle.pathMaterial = own;
    p.paths.AddPath(&b, &a, Op::Attack, p.blue);  // ignored: the pair has a path
    p.paths.RemovePath(b.GetInstanceID(), a.GetInstanceID());
    p.paths.AddPath(&b, &a, Op::Attack, p.blue);
    Material* m = p.Record(b, a).Line()->material.Get();
    EXPECT_EQ(m->shader, "Unlit/Transparent");
    // The green of the style's own material is not carried over.
    EXPECT_EQ(m->color, Color::White());
}

TEST(PathFlow, OffsetIsFlowSpeedTimesGameTimeAndStandsStillAtTimeScaleZero) {
    Paths p;
    p.blue->attackPathStyle.flowSpeed = 0.0f;
    HexTile& a = p.Tile(p.red);
    HexTile& b = p.Tile(p.blue, {100, 0, 0});
    p.world.Step();
    p.paths.AddPath(&a, &b, Op::Attack, p.red);   // flowSpeed 2
    p.paths.AddPath(&b, &a, Op::Attack, p.blue);  // flowSpeed 0
    const auto& flowing = p.Record(a, b);
    const auto& still = p.Record(b, a);

    // The flow routine started with the manager at 1/60 s and steps every 0.1 s from there.
    p.world.AdvanceSeconds(0.3);
    // The first step ended at 1/60 s and 0.3 s are 18 more frames, so the time is 19/60 s. That
    // falls on the routine's third step, and the offset is 2 x 19/60, about 0.633.
    EXPECT_NEAR(Time::time(), 19.0 / 60.0, 1e-6);
    EXPECT_NEAR(OffsetOf(flowing), 2.0f * 19.0f / 60.0f, 1e-4f);
    EXPECT_EQ(OffsetOf(still), 0.0f);

    p.world.SetTimeScale(0.0f);
    p.world.AdvanceSeconds(2.0);
    EXPECT_NEAR(OffsetOf(flowing), 2.0f * 19.0f / 60.0f, 1e-4f);

    // Past one whole period the texture repeats: the offset is the fractional part.
    p.world.SetTimeScale(1.0f);
    p.world.AdvanceSeconds(0.4);
    EXPECT_NEAR(Time::time(), 43.0 / 60.0, 1e-6);
    // The pause added nothing to game time: 19 frames plus 24 make 43/60 s. Twice that is 1.433,
    // so the offset wraps to 0.433.
    EXPECT_NEAR(OffsetOf(flowing), 2.0f * 43.0f / 60.0f - 1.0f, 1e-4f);
    EXPECT_EQ(OffsetOf(still), 0.0f);
}

TEST(PathFlow, ALineSwitchedOffFromOutsideLeavesItsPathAndReturnsToThePool) {
    Paths p;
    HexTile& a = p.Tile(p.red);
    HexTile& b = p.Tile(p.blue, {100, 0, 0});
    p.world.Step();
    p.paths.AddPath(&a, &b, Op::Attack, p.red);
    p.Record(a, b).Line()->gameObject()->SetActive(false);
    // Long enough for a flow step, and far short of the 5 s to the next sweep, so the flow routine
    // is what finds the inactive line.
    p.world.AdvanceSeconds(0.2);
    EXPECT_EQ(p.paths.PathCount(), 0u);
    EXPECT_TRUE(p.paths.ActivePaths().empty());
    EXPECT_EQ(p.paths.IdleLineCount(), 30u);
}

TEST(PathManagerInstance, TheFirstStaysAndALaterOneRemovesItself) {
    Paths p;
    GameObject* second = p.world.Create("PathManager 2");
    second->AddComponent<PathManager>();
    // The later manager gets its turn to notice the first one here; afterwards its object can no
    // longer be found by name.
    p.world.Step();
    EXPECT_EQ(PathManager::Instance.Get(), &p.paths);
    EXPECT_EQ(p.world.engine().FindGameObject("PathManager 2"), nullptr);
    EXPECT_TRUE(p.paths.gameObject()->IsPersistent());
}

// Drawing only: every packet shows as a dot in its faction's colour that travels from the source
// to the target (at least packetDotMinSeconds, since packets may land in the next frame); a
// capture flashes the tile in its new owner's colour; path lines carry a dark edge.
TEST(PacketMarks, DotsTravelCapturesFlashAndLinesHaveAnEdge) {
    Paths p;
    p.world.Hostile(p.red, p.blue);
    // A pure colour lets the checks below pick out this faction's dots and the lightened flash.
    p.red->factionColor = Color(1, 0, 0, 1);
    HexTile& a = p.world.Tile({.faction = p.red, .startTroops = 30, .enableAutoGrowth = false});
    HexTile& b = p.world.Tile(
        {.faction = p.blue, .startTroops = 2, .enableAutoGrowth = false, .position = {100, 0, 0}});
    p.world.Step();
    a.StartOperation(&b, Op::Attack);
    p.world.Step();
    // The packet may already have landed, in which case b belongs to red and the path need not
    // exist any more.
    ASSERT_TRUE(p.paths.FindPath(a.GetInstanceID(), b.GetInstanceID()) || b.Faction() == p.red);
    const MarkRenderer& marks = *p.paths.Marks();
    auto dots = [&] {
        std::vector<MarkRenderer::Mark> out;
        for (const auto& m : marks.marks)
            if (m.shape == MeshRenderer::Shape::Circle && m.color == p.red->factionColor)
                out.push_back(m);
        return out;
    };
    ASSERT_EQ(dots().size(), 1u);
    const float firstX = dots()[0].position.x;
    EXPECT_GE(firstX, 0.0f);
    EXPECT_LT(firstX, 100.0f);
    p.world.AdvanceSeconds(0.1);
    ASSERT_EQ(dots().size(), 1u);
    // The trip of 100 units takes 0.25 s, so 0.1 s covers 40 units; the 8 units of slack allow for
    // whole frames.
    EXPECT_NEAR(dots()[0].position.x, firstX + 40.0f, 8.0f);  // 0.1 s of 0.25 s: on its way
    // The first packet (3 troops) took the tile: its hexagon flashes in red, lightened.
    EXPECT_EQ(b.Faction(), p.red);
    bool flash = false;
    // Pure red would have no green, so a green part above 0.3 shows that the colour was lightened.
    for (const auto& m : marks.marks)
        flash |= m.shape == MeshRenderer::Shape::Hexagon && m.position.x == 100.0f &&
                 m.color.r > 0.9f && m.color.g > 0.3f && m.color.a > 0.0f;
    EXPECT_TRUE(flash);
    p.world.AdvanceSeconds(1.0);
    EXPECT_TRUE(marks.marks.empty());
    EXPECT_EQ(p.paths.PacketDotCount(), 0u);

    // Every pooled line carries the edge.
    HexTile& c = p.Tile(p.blue, {0, 100, 0});
    p.paths.AddPath(&a, &c, Op::Attack, p.red);
    const LineRenderer* line = p.Record(a, c).Line();
    EXPECT_EQ(line->edgeWidth, p.paths.lineEdgeWidth);
    EXPECT_GT(line->edgeColor.a, 0.5f);
}

}  // namespace zarvel
