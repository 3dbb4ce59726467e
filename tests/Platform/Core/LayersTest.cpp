/*
 * Checks the two-way mapping between layer numbers and names, where the platform's own names are
 * always present and added ones belong to the running engine. Unknown or empty names give -1, and
 * an unnamed layer reads as its number.
 */
#include <gtest/gtest.h>

#include <optional>

#include "Platform/Core/Layers.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

TEST(Layers, ThePlatformNamesItsOwnAndTheRunningEngineTheRest) {
    // Held in an optional so the test can end this engine and start another midway.
    std::optional<TestWorld> world(std::in_place);
    EXPECT_EQ(Layers::NameToLayer("Default"), Layers::DEFAULT);
    EXPECT_EQ(Layers::NameToLayer("UI"), Layers::UI);
    EXPECT_EQ(Layers::NameToLayer("Tiles"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(8), "8");

    Layers::Name(8, "Tiles");
    EXPECT_EQ(Layers::NameToLayer("Tiles"), 8);
    EXPECT_EQ(Layers::LayerToName(8), "Tiles");
    Layers::Name(9, "Tiles");  // the name moves
    EXPECT_EQ(Layers::NameToLayer("Tiles"), 9);
    EXPECT_EQ(Layers::LayerToName(8), "8");
    // The values just outside each end of the range: naming them has no effect.
    for (int outside : {-1, Layers::COUNT}) {
        Layers::Name(outside, "Nowhere");
        EXPECT_EQ(Layers::NameToLayer("Nowhere"), -1) << outside;
        EXPECT_EQ(Layers::LayerToName(outside), std::to_string(outside));
    }

    // A fresh engine starts from the platform's names alone.
    world.reset();
    world.emplace();
    EXPECT_EQ(Layers::NameToLayer("Tiles"), -1);
    EXPECT_EQ(Layers::NameToLayer("UI"), Layers::UI);
}

}  // namespace zarvel
