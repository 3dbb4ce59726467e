#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Math/Gradient.h"
#include "Platform/Render/Texture2D.h"
#include "Platform/Types/PlatformTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
// Two pixels side by side: black on the left, white on the right.
void BlackWhite(Texture2D& t, Texture2D::WrapMode wrap) {
    t.Reinitialize(2, 1);
    t.wrapMode = wrap;
    EXPECT_TRUE(t.SetPixels({Color::Black(), Color::White()}));
    t.Apply();
}
}  // namespace

TEST(Texture2D, GradientBakedIntoAStrip) {
    // The path look: a 128 × 1 strip, pixel i = gradient at i / 127, clamped and filtered.
    Gradient g;
    g.SetKeys({{Color::Red(), 0.0f}, {Color::Yellow(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    Texture2D t(128, 1);
    t.wrapMode = Texture2D::WrapMode::Clamp;
    t.filterMode = Texture2D::FilterMode::Bilinear;
    std::vector<Color> pixels(128);
    for (int i = 0; i < 128; ++i)
        pixels[i] = g.Evaluate(static_cast<float>(i) / 127.0f);
    ASSERT_TRUE(t.SetPixels(pixels));
    t.Apply();
    EXPECT_EQ(t.GetPixel(0, 0), Color::Red());
    EXPECT_EQ(t.GetPixel(127, 0).ToHexRGB(), "FFEB04");
    // 8 bits per channel: 0.92156863 × 63/127 × 255 = 116.6, held as 117.
    EXPECT_FLOAT_EQ(t.GetPixel(63, 0).g, 117.0f / 255.0f);
    // Clamped: far past either end reads the end pixels.
    EXPECT_EQ(t.GetPixel(-5, 0), Color::Red());
    EXPECT_EQ(t.GetPixelBilinear(7.3f, 0.5f), t.GetPixel(127, 0));
}

TEST(Texture2D, SetPixelsNeedsOnePerPixel) {
    Texture2D t(2, 2);
    EXPECT_FALSE(t.SetPixels({Color::Red()}));
    EXPECT_EQ(t.GetPixel(0, 0), Color::Clear());  // unchanged
    t.SetPixel(1, 1, Color::Blue());
    t.SetPixel(5, 5, Color::Blue());  // outside: ignored
    EXPECT_EQ(t.GetPixel(1, 1), Color::Blue());
    // A texture read from data with too few pixels is padded on Apply, and changes revision.
    Texture2D fromData;
    fromData.width = 3;
    fromData.height = 1;
    fromData.pixels = {Color::Red()};
    uint32_t before = fromData.Revision();
    fromData.Apply();
    EXPECT_EQ(fromData.pixels.size(), 3u);
    EXPECT_EQ(fromData.GetPixel(2, 0), Color::Clear());
    EXPECT_GT(fromData.Revision(), before);
}

TEST(Texture2D, WrapAndFilterModes) {
    Texture2D repeat;
    Texture2D clamp;
    BlackWhite(repeat, Texture2D::WrapMode::Repeat);
    BlackWhite(clamp, Texture2D::WrapMode::Clamp);
    EXPECT_EQ(repeat.GetPixel(2, 0), Color::Black());
    EXPECT_EQ(repeat.GetPixel(-1, 0), Color::White());
    EXPECT_EQ(clamp.GetPixel(2, 0), Color::White());
    EXPECT_EQ(clamp.GetPixel(-1, 0), Color::Black());
    // Bilinear: halfway between the two pixel centres is grey.
    EXPECT_FLOAT_EQ(clamp.GetPixelBilinear(0.5f, 0.5f).r, 0.5f);
    // At u = 1 repeat blends back towards the first pixel; clamp holds the last.
    EXPECT_FLOAT_EQ(repeat.GetPixelBilinear(0.0f, 0.5f).r, 0.5f);
    EXPECT_FLOAT_EQ(clamp.GetPixelBilinear(0.0f, 0.5f).r, 0.0f);
    // An offset of a whole texture width looks the same when repeating.
    EXPECT_NEAR(repeat.GetPixelBilinear(0.75f + 3.0f, 0.5f).r,
                repeat.GetPixelBilinear(0.75f, 0.5f).r, 1e-5f);
    EXPECT_NEAR(repeat.GetPixelBilinear(-5.25f, 0.5f).r, repeat.GetPixelBilinear(0.75f, 0.5f).r,
                1e-5f);
    clamp.filterMode = Texture2D::FilterMode::Point;
    EXPECT_EQ(clamp.GetPixelBilinear(0.49f, 0.5f), Color::Black());
    EXPECT_EQ(clamp.GetPixelBilinear(0.51f, 0.5f), Color::White());
}

TEST(Texture2DFile, APngTakesItsSizeFromTheHeaderAndABadFileIsAnError) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Resources");
    std::filesystem::create_directories(dir / "Icons");
    std::filesystem::copy_file(std::string(ZARVEL_ASSETS_DIR) + "/Icons/gold.png",
                               dir / "Icons/gold.png");
    {
        std::ofstream(dir / "Icons/fake.png") << "not a picture at all, only text";
        std::ofstream(dir / "Resources/Gold.json")
            << R"({"type": "Texture2D", "fields": {"file": "Icons/gold.png"}})";
        std::ofstream(dir / "Resources/Missing.json")
            << R"({"type": "Texture2D", "fields": {"file": "Icons/nowhere.png"}})";
        std::ofstream(dir / "Resources/Fake.json")
            << R"({"type": "Texture2D", "fields": {"file": "Icons/fake.png"}})";
    }
    TestWorld w;
    RegisterPlatformTypes();
    InstallAssetServices(w.engine(), dir.path());
    auto* gold = Resources::Load<Texture2D>("Gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->width, 64);
    EXPECT_EQ(gold->height, 64);
    EXPECT_EQ(gold->filePath, dir / "Icons/gold.png");
    EXPECT_EQ(Resources::Load<Texture2D>("Missing"), nullptr);
    EXPECT_TRUE(w.log().Contains("Missing.json: fields.file: could not open \"" +
                                 (dir / "Icons/nowhere.png") + "\": No such file or directory"));
    EXPECT_EQ(Resources::Load<Texture2D>("Fake"), nullptr);
    EXPECT_TRUE(w.log().Contains("Fake.json: fields.file: " + (dir / "Icons/fake.png") +
                                 " is not a PNG file"));
}

}  // namespace zarvel
