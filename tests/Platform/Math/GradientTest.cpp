/*
 * Samples gradients whose colour and alpha keys form two separate tracks, each searched by its own
 * times and then joined into one colour. Blend mode interpolates between neighbouring keys, Fixed
 * mode jumps to the next one, and times outside a track hold its end key.
 */
#include <gtest/gtest.h>

#include "Platform/Math/Gradient.h"

namespace zarvel {

namespace {
Gradient RedToYellow() {
    Gradient g;
    g.SetKeys({{Color::Red(), 0.0f}, {Color::Yellow(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    return g;
}
}  // namespace

TEST(Gradient, NewGradientIsOpaqueWhite) {
    Gradient g;
    EXPECT_EQ(g.Evaluate(0.3f), Color::White());
}

TEST(Gradient, BlendsColourKeysAndClampsOutsideThem) {
    Gradient g = RedToYellow();
    EXPECT_EQ(g.Evaluate(0.0f), Color::Red());
    EXPECT_EQ(g.Evaluate(1.0f), Color::Yellow());
    EXPECT_EQ(g.Evaluate(-1.0f), Color::Red());
    EXPECT_EQ(g.Evaluate(2.0f), Color::Yellow());
    Color c = g.Evaluate(63.0f / 127.0f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.g, 0.92156863f * 63.0f / 127.0f, 1e-6f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST(Gradient, AlphaKeysAreIndependentOfColourKeys) {
    Gradient g;
    // Keys given out of order are sorted.
    g.SetKeys({{Color::Blue(), 1.0f}, {Color::Red(), 0.0f}},
              {{1.0f, 0.0f}, {0.0f, 0.5f}, {1.0f, 1.0f}});
    // Colour is a quarter of the way from red to blue, but alpha is halfway from 1 at time 0 to 0
    // at time 0.5.
    Color quarter = g.Evaluate(0.25f);
    EXPECT_FLOAT_EQ(quarter.r, 0.75f);
    EXPECT_FLOAT_EQ(quarter.b, 0.25f);
    EXPECT_FLOAT_EQ(quarter.a, 0.5f);
    EXPECT_FLOAT_EQ(g.Evaluate(0.5f).a, 0.0f);
}

TEST(Gradient, FixedModeTakesTheNextKeyWithoutBlending) {
    Gradient g;
    g.SetKeys({{Color::Red(), 0.0f}, {Color::Green(), 0.5f}, {Color::Blue(), 1.0f}},
              {{1.0f, 0.0f}, {0.2f, 0.6f}});
    g.mode = Gradient::Mode::Fixed;
    EXPECT_EQ(g.Evaluate(0.0f), Color::Red());
    // At 0.25 the next colour key is green at 0.5 and the next alpha key is 0.2 at 0.6. A time
    // exactly on a key takes that key.
    EXPECT_EQ(g.Evaluate(0.25f), Color(0, 1, 0, 0.2f));
    EXPECT_EQ(g.Evaluate(0.5f), Color(0, 1, 0, 0.2f));
    EXPECT_EQ(g.Evaluate(0.51f), Color(0, 0, 1, 0.2f));
    // Past the last alpha key, at 0.6, its value holds while colour still moves on to blue.
    EXPECT_EQ(g.Evaluate(0.7f), Color(0, 0, 1, 0.2f));
}

}  // namespace zarvel
