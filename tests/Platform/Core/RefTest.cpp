#include <gtest/gtest.h>

#include <vector>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Event.h"
#include "tests/support/TestWorld.h"

#if defined(__SANITIZE_ADDRESS__)
#define REF_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REF_TEST_ASAN 1
#endif
#endif

namespace zarvel {

namespace {
class Marker : public Component {};
}  // namespace

// A destroyed object's slot goes to the next object made: every kind of Ref to the old one, and
// an event handler it owned, must stay dead rather than reach the newcomer.
TEST(Ref, StaleRefsStayNullWhenTheSlotIsTakenAgain) {
    TestWorld world;
    GameObject* old = world.Create("old");
    Ref<GameObject> ref(old);
    Ref<Object> asObject(ref);
    const ObjectHandle oldHandle = old->Handle();
    Event<> event;
    int calls = 0;
    event.AddListener([&] { ++calls; }, old);

    Object::Destroy(old);
    world.Step();
    GameObject* fresh = world.Create("fresh");
    ASSERT_EQ(fresh->Handle().offset, oldHandle.offset);  // the case under test: the slot reused
    EXPECT_NE(fresh->Handle().generation, oldHandle.generation);

    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(asObject.Get(), nullptr);
    EXPECT_EQ(Ref<Object>(ref).Get(), nullptr);
    EXPECT_FALSE(ref == Ref<GameObject>(fresh));
    EXPECT_EQ(Ref<GameObject>(fresh).Get(), fresh);
    event.Invoke();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(event.ListenerCount(), 0);
}

// Static Refs (a manager's Instance) outlive the engine of their run; in the next run they read
// null, whatever object now sits in their slot.
TEST(Ref, RefsFromAnEarlierEngineReadNullInTheNext) {
    Ref<Marker> kept;
    ObjectHandle handle;
    {
        TestWorld first;
        Marker* m = first.Create("m")->AddComponent<Marker>();
        kept = m;
        handle = m->Handle();
    }
    EXPECT_FALSE(kept);
    TestWorld second;
    std::vector<Object*> made;
    for (int i = 0; i < 64; ++i)
        made.push_back(second.Create("x")->AddComponent<Marker>());
    bool slotTaken = false;
    for (Object* o : made)
        slotTaken |= o->Handle().offset == handle.offset;
    EXPECT_TRUE(slotTaken);
    EXPECT_FALSE(kept);
}

// Freed slots are handed out again, so the table stays the size of the most objects ever alive.
TEST(Ref, DestroyedObjectsGiveTheirSlotsBack) {
    TestWorld world;
    auto makeAndDestroy = [&] {
        std::vector<GameObject*> objects;
        for (int i = 0; i < 3000; ++i)
            objects.push_back(world.Create("o"));
        for (GameObject* o : objects)
            Object::Destroy(o);
        world.Step();
    };
    const size_t live = ObjectSlots::LiveCount();
    makeAndDestroy();
    const size_t capacity = ObjectSlots::Capacity();
    EXPECT_EQ(ObjectSlots::LiveCount(), live);
    makeAndDestroy();
    makeAndDestroy();
    EXPECT_EQ(ObjectSlots::Capacity(), capacity);
}

// A Ref reads null once its object is gone; a raw pointer kept past the destroy is a bug the
// sanitizer must still catch, since every object keeps an allocation of its own.
TEST(RefDeathTest, RawPointerKeptPastDestroyIsCaught) {
#ifndef REF_TEST_ASAN
    GTEST_SKIP() << "needs AddressSanitizer";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TestWorld world;
            GameObject* kept = world.Create("kept");
            Object::Destroy(kept);
            world.Step();
            // Its first byte, read as plain memory: a member access would meet UBSan's type
            // check (clang's) before ASan's.
            volatile char first = *reinterpret_cast<const volatile char*>(kept);
            (void)first;
        },
        "heap-use-after-free");
#endif
}

}  // namespace zarvel
