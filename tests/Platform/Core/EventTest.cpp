/*
 * Checks which listeners an event calls, and when: subscription order, removal by the returned
 * number, owners that have been destroyed, and changes made to the list while it is being called.
 */
#include "Platform/Core/Event.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestWorld.h"

namespace zarvel {

TEST(Event, CallsInSubscriptionOrderAndSkipsRemovedAndDestroyedOwners) {
    TestWorld world;
    GameObject* listener = world.engine().CreateGameObject("Listener");
    Event<int> event;
    std::string seen;
    event.AddListener([&](int v) { seen += "a" + std::to_string(v); });
    int removed = event.AddListener([&](int) { seen += "x"; });
    event.AddListener([&](int v) { seen += "b" + std::to_string(v); }, listener);
    event.RemoveListener(removed);
    event.Invoke(1);
    EXPECT_EQ(seen, "a1b1");

    Object::Destroy(listener);
    world.Step();
    seen.clear();
    event.Invoke(2);
    EXPECT_EQ(seen, "a2");
    // Of three listeners one was removed and one lost its owner, which leaves the first.
    EXPECT_EQ(event.ListenerCount(), 1);
}

TEST(Event, HandlersAddedOrRemovedDuringInvokeWaitForTheNextCall) {
    Event<> event;
    int calls = 0;
    int second = 0;
    // The first Invoke adds 1, drops the +10 handler before its turn and adds a +100 one that has
    // to wait. The second adds 1 and 100, giving 102; the +100 handler added during it waits
    // again.
    event.AddListener([&] {
        ++calls;
        event.RemoveListener(second);
        event.AddListener([&] { calls += 100; });
    });
    second = event.AddListener([&] { calls += 10; });
    event.Invoke();
    EXPECT_EQ(calls, 1);
    event.Invoke();
    EXPECT_EQ(calls, 102);
}

}  // namespace zarvel
