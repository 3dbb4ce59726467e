#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Core/Layers.h"
#include "Platform/Physics2D/Collider2D.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
constexpr int TILE_LAYER = 8;

Collider2D* MakeTile(TestWorld& world, const Vector3& at, int layer = TILE_LAYER,
                     float radius = 1.0f) {
    GameObject* go = world.Create("tile");
    go->layer = layer;
    go->SetPosition(at);
    auto* c = go->AddComponent<Collider2D>();
    c->radius = radius;
    return c;
}
}  // namespace

TEST(Collider2D, PointyTopHexagonOutline) {
    TestWorld world;
    Collider2D* hex = MakeTile(world, {10, 10, 0});
    const float half = std::sqrt(3.0f) / 2.0f;  // centre to flat side, for radius 1
    struct Case {
        Vector2 offset;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, true},
        {{0, 0.999f}, true},  // up to the top corner
        {{0, 1.01f}, false},
        {{half - 0.01f, 0}, true},  // flat right side
        {{half + 0.01f, 0}, false},
        {{0.5f, 0.7f}, true},
        {{0.5f, 0.75f}, false},  // the slanted edge at x 0.5: y 0.7113
        {{-0.8f, -0.49f}, true},
        {{-0.8f, -0.6f}, false},  // mirrored
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex->OverlapPoint(Vector2(10, 10) + c.offset), c.inside)
            << c.offset.x << "," << c.offset.y;
}

TEST(Collider2D, CircleScaleAndOffset) {
    TestWorld world;
    Collider2D* c = MakeTile(world, {0, 0, 0});
    c->shape = Collider2D::Shape::Circle;
    EXPECT_TRUE(c->OverlapPoint({0.7f, 0.7f}));
    EXPECT_FALSE(c->OverlapPoint({0.72f, 0.72f}));
    // Stretched twice as wide: an ellipse, not a bigger circle.
    c->gameObject()->localScale = {2, 1, 1};
    EXPECT_TRUE(c->OverlapPoint({1.9f, 0}));
    EXPECT_FALSE(c->OverlapPoint({0, 1.1f}));
    // A selected tile scaled up by 1.2 catches touches a little farther out.
    c->gameObject()->localScale = {1.2f, 1.2f, 1};
    EXPECT_TRUE(c->OverlapPoint({0, 1.15f}));
    c->offset = {1, 0};  // the offset scales with the object
    EXPECT_TRUE(c->OverlapPoint({2.3f, 0}));
    EXPECT_FALSE(c->OverlapPoint({-0.1f, 0}));
    c->gameObject()->localScale = {0, 1, 1};
    EXPECT_FALSE(c->OverlapPoint({1.2f, 0}));
}

TEST(Physics2D, OverlapPointHonoursMasksActivityAndOrder) {
    TestWorld world;
    Collider2D* ui = MakeTile(world, {0, 0, 0}, Layers::UI);
    Collider2D* first = MakeTile(world, {0, 0, 0});
    Collider2D* second = MakeTile(world, {0.5f, 0, 0});
    Collider2D* far = MakeTile(world, {100, 0, 0});
    const int tiles = Layers::Mask(TILE_LAYER);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, tiles), first);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), ui);  // every layer
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, tiles | Layers::Mask(Layers::UI)), ui);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, 0), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({100, 0.9f}, tiles), far);
    EXPECT_EQ(Physics2D::OverlapPoint({50, 0}, tiles), nullptr);

    first->gameObject()->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, tiles), second);
    second->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, tiles), nullptr);
    first->gameObject()->SetActive(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, tiles), first);
    // A destroyed object answers until the end of its frame, then never again.
    Object::Destroy(first->gameObject());
    world.Step();
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, tiles), nullptr);
    // A scaled-up object is hit farther out.
    far->gameObject()->localScale = {3, 3, 1};
    EXPECT_EQ(Physics2D::OverlapPoint({100, 2.9f}, tiles), far);
}

}  // namespace zarvel
