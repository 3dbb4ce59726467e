#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/Core/Engine.h"
#include "Platform/Core/ObjectArena.h"
#include "tests/support/TestWorld.h"

#if defined(__SANITIZE_ADDRESS__)
#define ARENA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARENA_TEST_ASAN 1
#endif
#endif

namespace zarvel {

namespace {
class Small : public Component {
public:
    int value = 0;
};
class Large : public Component {
public:
    char bytes[600] = {};
};

uintptr_t Address(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

// A tile-like object: a root with two components and a child with one.
GameObject* MakeTile(TestWorld& world) {
    GameObject* root = world.Create("tile");
    root->AddComponent<Small>();
    root->AddComponent<Large>();
    world.Create("label", root)->AddComponent<Small>();
    return root;
}
}  // namespace

// Inside an arena each object and component follows the one made before it, across blocks too
// (the arena's blocks hold a few hundred of these), so a sweep in creation order reads on.
TEST(ObjectArena, ObjectsAndComponentsFollowOneAnotherInCreationOrder) {
    TestWorld world;
    std::vector<const Object*> made;
    {
        ObjectArena arena;
        for (int i = 0; i < 100; ++i) {
            GameObject* tile = MakeTile(world);
            made.push_back(tile);
            for (const auto& c : tile->Components())
                made.push_back(c.get());
            GameObject* label = tile->GetChildren().front();
            made.push_back(label);
            made.push_back(label->Components().front().get());
        }
    }
    size_t jumps = 0;  // to a new block
    for (size_t i = 1; i < made.size(); ++i) {
        const uintptr_t from = Address(made[i - 1]);
        const uintptr_t to = Address(made[i]);
        if (to <= from || to - from > 1024) ++jumps;
    }
    EXPECT_LE(jumps, 1u);
}

// Destroying works as ever (hooks, Refs reading null); a block goes back to the heap once its
// last object is gone, and objects of a finished arena never keep a block they do not use.
TEST(ObjectArena, BlocksGoBackWhenTheirLastObjectIsDestroyed) {
    TestWorld world;
    const size_t before = ObjectArena::LiveBlocks();
    std::vector<GameObject*> tiles;
    std::vector<Ref<Small>> refs;
    {
        ObjectArena arena;
        for (int i = 0; i < 600; ++i) {
            tiles.push_back(MakeTile(world));
            refs.emplace_back(tiles.back()->GetComponent<Small>());
        }
        EXPECT_GT(ObjectArena::LiveBlocks(), before + 1);
    }
    world.Step();
    for (size_t i = 0; i + 1 < tiles.size(); ++i)
        Object::Destroy(tiles[i]);
    world.Step();
    for (size_t i = 0; i + 1 < refs.size(); ++i)
        EXPECT_FALSE(refs[i]) << i;
    ASSERT_TRUE(refs.back());
    EXPECT_EQ(refs.back()->value, 0);
    EXPECT_EQ(ObjectArena::LiveBlocks(), before + 1);  // the last tile's
    Object::Destroy(tiles.back());
    world.Step();
    EXPECT_FALSE(refs.back());
    EXPECT_EQ(ObjectArena::LiveBlocks(), before);

    // Outside an arena each object is a heap allocation of its own, as before.
    MakeTile(world);
    EXPECT_EQ(ObjectArena::LiveBlocks(), before);

    // An arena whose objects are all gone before it closes leaves nothing behind.
    {
        ObjectArena arena;
        Object::Destroy(MakeTile(world));
        world.Step();
    }
    EXPECT_EQ(ObjectArena::LiveBlocks(), before);
}

// A raw pointer kept past the destroy is still caught by the sanitizer, while the block lives
// on (its other objects alive) and once it has gone back to the heap.
TEST(ObjectArenaDeathTest, RawPointerKeptPastDestroyIsCaught) {
#ifndef ARENA_TEST_ASAN
    GTEST_SKIP() << "needs AddressSanitizer";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto readAfterDestroy = [](bool keepNeighbour) {
        TestWorld world;
        GameObject* kept;
        GameObject* neighbour;
        {
            ObjectArena arena;
            kept = MakeTile(world);
            neighbour = MakeTile(world);
        }
        Object::Destroy(kept);
        if (!keepNeighbour) Object::Destroy(neighbour);
        world.Step();
        // Its first byte, read as plain memory: a member access would meet UBSan's type check
        // (clang's) before ASan's.
        volatile char first = *reinterpret_cast<const volatile char*>(kept);
        (void)first;
    };
    EXPECT_DEATH(readAfterDestroy(true), "use-after-poison");
    EXPECT_DEATH(readAfterDestroy(false), "heap-use-after-free");
#endif
}

}  // namespace zarvel
