#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Backend/Sdl/SdlOffscreenCanvas.h"
#include "Platform/Render/DrawList.h"
#include "Platform/Render/Texture2D.h"

namespace zarvel {

namespace {
constexpr int W = 320;
constexpr int H = 180;
const Color BACKGROUND{0.1f, 0.14f, 0.19f, 1.0f};

uint32_t Rgba(const Color& c) {
    auto ch = [](float v) { return static_cast<uint32_t>(v * 255.0f + 0.5f); };
    return (ch(c.r) << 24) | (ch(c.g) << 16) | (ch(c.b) << 8) | ch(c.a);
}
bool Near(uint32_t a, uint32_t b, int tolerance = 3) {
    for (int shift = 8; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}
int Count(const std::vector<uint32_t>& pixels, const Color& c) {
    int n = 0;
    for (uint32_t p : pixels)
        n += Near(p, Rgba(c));
    return n;
}
uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) {
    return pixels[static_cast<size_t>(y * W + x)];
}

// A view of 100 world units high centred on the origin: 1.8 pixels per unit.
DrawList World() {
    DrawList list;
    list.screenWidth = W;
    list.screenHeight = H;
    list.camera.found = true;
    list.camera.orthographicSize = 50.0f;
    list.camera.backgroundColor = BACKGROUND;
    return list;
}
void AddHex(DrawList& list, float x, float y, const Color& color, int id) {
    DrawMesh m;
    m.position = {x, y, 0};
    m.size = 10.0f;
    m.color = color;
    m.objectId = id;
    list.items.push_back({DrawItemKind::Mesh, static_cast<uint32_t>(list.meshes.size())});
    list.meshes.push_back(m);
}

class SdlDrawListRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = SdlOffscreenCanvas::Open(W, H);
        if (!opened) GTEST_SKIP() << opened.ErrorText();
        canvas = std::move(opened).Value();
    }
    std::unique_ptr<SdlOffscreenCanvas> canvas;
};
}  // namespace

// The cached tile layer redraws only where a tile changed; what it shows must be exactly what a
// full redraw shows.
TEST_F(SdlDrawListRendererTest, ChangedTilesRedrawOnlyTheirAreaAndMatchAFullRedraw) {
    DrawList list = World();
    int id = 1;
    for (int row = -2; row <= 2; ++row)
        for (int col = -6; col <= 6; ++col)
            AddHex(list, col * 20.0f + (row % 2 ? 10.0f : 0.0f), row * 17.32f, Color::Grey(), id++);
    canvas->Draw(list);
    const auto before = canvas->GetStats();
    EXPECT_EQ(before.fullRedraws, 1);

    canvas->Draw(list);  // nothing changed: the layer is only copied
    EXPECT_EQ(canvas->GetStats().tilesDrawn, before.tilesDrawn);
    EXPECT_EQ(canvas->GetStats().fullRedraws, 1);

    list.meshes[20].color = Color::Red();
    list.meshes[21].scale = {1.2f, 1.2f};  // a selected tile grows over its neighbours
    canvas->DrawOnly(list);
    const auto after = canvas->GetStats();
    EXPECT_EQ(after.fullRedraws, 1);
    EXPECT_GT(after.tilesDrawn, before.tilesDrawn);
    EXPECT_LT(after.tilesDrawn - before.tilesDrawn, 20);  // the neighbourhood, not the map
    const auto partial = canvas->ReadPixels();

    canvas->InvalidateCaches();
    canvas->DrawOnly(list);
    EXPECT_EQ(canvas->GetStats().fullRedraws, 2);
    const auto full = canvas->ReadPixels();
    EXPECT_EQ(partial, full);
    EXPECT_GT(Count(full, Color::Red()), 100);
}

// Marks among the tiles come and go while the view holds (a rim put in, a flash taken out):
// only their areas are drawn again, and the picture is still what a full redraw shows.
TEST_F(SdlDrawListRendererTest, MeshesThatComeAndGoRedrawOnlyTheirArea) {
    auto build = [](const std::vector<int>& marksAfter) {
        DrawList list = World();
        int id = 1;
        for (int row = -2; row <= 2; ++row)
            for (int col = -6; col <= 6; ++col) {
                AddHex(list, col * 20.0f + (row % 2 ? 10.0f : 0.0f), row * 17.32f, Color::Grey(),
                       id);
                for (int after : marksAfter)
                    if (after == id) {
                        AddHex(list, col * 20.0f, row * 17.32f, Color{1, 0, 0, 0.5f}, 1000 + id);
                        list.meshes.back().shape = MeshShape::Circle;
                        list.meshes.back().size = 6.0f;
                    }
                ++id;
            }
        return list;
    };
    // Each step from the one before: one put in, one taken out and two put in, all taken out,
    // and marks at both ends.
    const std::vector<std::vector<int>> steps = {{}, {20}, {7, 33}, {}, {1, 65}};
    canvas->Draw(build(steps[0]));
    for (size_t k = 1; k < steps.size(); ++k) {
        SCOPED_TRACE(k);
        const DrawList list = build(steps[k]);
        const auto before = canvas->GetStats();
        canvas->DrawOnly(list);
        const auto after = canvas->GetStats();
        EXPECT_EQ(after.fullRedraws, before.fullRedraws);
        EXPECT_LT(after.tilesDrawn - before.tilesDrawn, 30);
        const auto partial = canvas->ReadPixels();
        canvas->InvalidateCaches();
        canvas->DrawOnly(list);
        EXPECT_EQ(partial, canvas->ReadPixels());
    }
}

// A pan moves the cached picture and draws only the uncovered strip.
TEST_F(SdlDrawListRendererTest, APanMovesTheTileLayerAndDrawsOnlyTheUncoveredStrip) {
    DrawList list = World();
    int id = 1;
    for (int row = -4; row <= 4; ++row)
        for (int col = -12; col <= 12; ++col)
            AddHex(list, col * 20.0f + (row % 2 ? 10.0f : 0.0f), row * 17.32f,
                   (row + col) % 3 ? Color::Grey() : Color::Blue(), id++);
    canvas->Draw(list);
    list.camera.position = {13.7f, -4.1f, 0};  // 24.7 and 7.4 pixels
    canvas->DrawOnly(list);
    const auto panned = canvas->GetStats();
    EXPECT_EQ(panned.fullRedraws, 1);
    EXPECT_EQ(panned.scrolls, 1);
    const auto moved = canvas->ReadPixels();
    canvas->InvalidateCaches();
    canvas->DrawOnly(list);
    const auto redrawn = canvas->ReadPixels();
    int differ = 0;
    // Away from the picture's edge (where SDL's software rasteriser cuts triangles a little
    // differently) the moved picture is the redrawn one, but for stray pixels on tile edges
    // where the rounding of a vertex differs.
    for (int y = 6; y + 6 < H; ++y)
        for (int x = 6; x + 6 < W; ++x)
            differ += At(moved, x, y) != At(redrawn, x, y);
    EXPECT_LT(differ, W * H / 1000);
}

// While the zoom eases the tile layer is shown scaled, its uncovered edges drawn afresh; once the
// zoom holds, the layer is drawn again and shows what a fresh drawing shows.
TEST_F(SdlDrawListRendererTest, AZoomScalesTheTileLayerUntilItHoldsThenDrawsItAgain) {
    DrawList list = World();
    int id = 1;
    for (int row = -8; row <= 8; ++row)
        for (int col = -16; col <= 16; ++col)
            AddHex(list, col * 20.0f + (row % 2 ? 10.0f : 0.0f), row * 17.32f,
                   (row + col) % 3 ? Color::Grey() : Color::Blue(), id++);
    canvas->Draw(list);
    const auto start = canvas->GetStats();
    // Zooming out, two frames: the picture shrinks and the edges around it are drawn.
    for (float size : {52.0f, 54.0f}) {
        list.camera.orthographicSize = size;
        canvas->DrawOnly(list);
    }
    auto eased = canvas->GetStats();
    EXPECT_EQ(eased.fullRedraws, start.fullRedraws);
    EXPECT_EQ(eased.scaled, start.scaled + 2);
    const auto scaled = canvas->ReadPixels();
    // The same view drawn afresh: the scaled picture has the tiles in the same places (it
    // differs along their edges, a pixel either way).
    canvas->InvalidateCaches();
    canvas->DrawOnly(list);
    const auto fresh = canvas->ReadPixels();
    const int blue = Count(fresh, Color::Blue());
    EXPECT_GT(blue, 1000);
    EXPECT_NEAR(Count(scaled, Color::Blue()), blue, blue / 20);
    for (int row = -2; row <= 2; ++row)
        for (int col = -4; col <= 4; ++col) {
            // Tile centres at size 54: 180 / 108 pixels per unit.
            const float ppu = static_cast<float>(H) / 108.0f;
            const int x = W / 2 + static_cast<int>((col * 20.0f + (row % 2 ? 10.0f : 0.0f)) * ppu);
            const int y = H / 2 - static_cast<int>(row * 17.32f * ppu);
            EXPECT_TRUE(Near(At(scaled, x, y), At(fresh, x, y))) << col << "," << row;
        }
    // A changed tile shows while zooming in; the zoom then holds and the layer is drawn again.
    list.camera.orthographicSize = 51.0f;
    list.meshes[8 * 33 + 16].color = Color::Red();  // the centre tile
    canvas->DrawOnly(list);
    eased = canvas->GetStats();
    EXPECT_GT(Count(canvas->ReadPixels(), Color::Red()), 50);
    canvas->DrawOnly(list);
    EXPECT_EQ(canvas->GetStats().fullRedraws, eased.fullRedraws + 1);
    const auto held = canvas->ReadPixels();
    canvas->InvalidateCaches();
    canvas->DrawOnly(list);
    EXPECT_EQ(held, canvas->ReadPixels());
    // A zoom far beyond the picture draws it again at once.
    const int full = canvas->GetStats().fullRedraws;
    list.camera.orthographicSize = 100.0f;
    canvas->DrawOnly(list);
    EXPECT_EQ(canvas->GetStats().fullRedraws, full + 1);
}

TEST_F(SdlDrawListRendererTest, TilesHaveADarkerOutlineOverTheBackground) {
    DrawList list = World();
    AddHex(list, 0, 0, Color(0.2f, 0.5f, 0.9f), 1);
    canvas->DrawOnly(list);
    const auto px = canvas->ReadPixels();
    EXPECT_TRUE(Near(At(px, W / 2, H / 2), Rgba(Color(0.2f, 0.5f, 0.9f))));
    EXPECT_TRUE(Near(At(px, 2, 2), Rgba(BACKGROUND)));
    // The flat right side is 10 × cos 30° units = 15.6 px from the centre; its edge is darker.
    const uint32_t edge = At(px, W / 2 + 15, H / 2);
    EXPECT_LT((edge >> 8) & 0xFF, static_cast<uint32_t>(0.9f * 255 - 40));
}

// SDL takes texture coordinates in 0..1 only: a scrolled, tiled strip must still draw whole.
TEST_F(SdlDrawListRendererTest, ScrolledTiledLineDrawsAlongItsWholeLength) {
    Texture2D texture(4, 1);
    texture.SetPixels(std::vector<Color>(4, Color::White()));
    texture.Apply();
    for (float offset : {0.0f, 0.37f, -2.6f}) {
        DrawList list = World();
        DrawLine line;
        line.firstPoint = 0;
        line.pointCount = 2;
        line.color = Color(1.0f, 0.8f, 0.2f);
        line.texture = &texture;
        line.textureOffset = {offset, 0};
        line.stretchTexture = false;  // repeats every width: 20 times along the line
        list.linePoints = {{-70, 0, 0}, {70, 0, 0}};
        list.lineWidths = {7, 7};
        list.items.push_back({DrawItemKind::Line, 0});
        list.lines.push_back(line);
        canvas->DrawOnly(list);
        const auto px = canvas->ReadPixels();
        int covered = 0;
        for (int x = W / 2 - 120; x <= W / 2 + 120; ++x)
            covered += Near(At(px, x, H / 2), Rgba(line.color), 4);
        EXPECT_EQ(covered, 241) << "offset " << offset;
    }
}

// Lines are batched by texture, but where two of different styles cross, the later one in the
// list is on top whichever texture lies at the lower address: the picture must not depend on
// where the textures were allocated.
TEST_F(SdlDrawListRendererTest, CrossingLinesOfTwoStylesKeepTheListsOrderWhereverTheTexturesLie) {
    std::array<Texture2D, 2> textures;
    for (Texture2D& t : textures)
        t.Reinitialize(4, 1);
    const Color first = Color::Red(), second = Color::Green();
    for (size_t lower : {0, 1}) {
        SCOPED_TRACE(lower);
        Texture2D& a = textures[lower];  // the first line's texture, at the lower address or not
        Texture2D& b = textures[1 - lower];
        a.SetPixels(std::vector<Color>(4, first));
        a.Apply();
        b.SetPixels(std::vector<Color>(4, second));
        b.Apply();
        DrawList list = World();
        list.linePoints = {{-60, 0, 0}, {60, 0, 0}, {0, -40, 0}, {0, 40, 0}};
        list.lineWidths = {8, 8, 8, 8};
        for (uint32_t k = 0; k < 2; ++k) {
            DrawLine line;
            line.firstPoint = 2 * k;
            line.pointCount = 2;
            line.color = Color::White();
            line.texture = k == 0 ? &a : &b;
            list.items.push_back({DrawItemKind::Line, k});
            list.lines.push_back(line);
        }
        canvas->DrawOnly(list);
        const auto px = canvas->ReadPixels();
        EXPECT_TRUE(Near(At(px, W / 2 - 60, H / 2), Rgba(first)));
        EXPECT_TRUE(Near(At(px, W / 2, H / 2 - 40), Rgba(second)));
        EXPECT_TRUE(Near(At(px, W / 2, H / 2), Rgba(second)));  // the crossing
    }
}

TEST_F(SdlDrawListRendererTest, RectFillAmountAndRoundedCorners) {
    DrawList list;
    list.screenWidth = W;
    list.screenHeight = H;
    DrawRect bar;
    bar.rectMin = {20, 20};
    bar.rectMax = {220, 60};  // UI y is up: the bar sits near the bottom
    bar.color = Color::Green();
    bar.fillAmount = 0.25f;
    bar.cornerRadius = 10;
    list.items.push_back({DrawItemKind::UIRect, 0});
    list.rects.push_back(bar);
    canvas->DrawOnly(list);
    const auto px = canvas->ReadPixels();
    const int midY = H - 40;
    EXPECT_TRUE(Near(At(px, 30, midY), Rgba(Color::Green())));
    EXPECT_TRUE(Near(At(px, 65, midY), Rgba(Color::Green())));
    EXPECT_FALSE(Near(At(px, 75, midY), Rgba(Color::Green())));    // past a quarter of 200 px
    EXPECT_FALSE(Near(At(px, 20, H - 60), Rgba(Color::Green())));  // the rounded corner
}

TEST_F(SdlDrawListRendererTest, TextDrawsChineseAndColourTagsWithAnOutline) {
    DrawList list;
    list.screenWidth = W;
    list.screenHeight = H;
    const std::string text = "胜利 <color=#FF0000>▲12</color>";
    DrawRect panel;
    panel.rectMax = {W, H};
    panel.color = Color::Grey();
    list.items.push_back({DrawItemKind::UIRect, 0});
    list.rects.push_back(panel);
    DrawText t;
    t.text = &text;
    t.rectMin = {0, 0};
    t.rectMax = {W, H};
    t.fontSize = 40;
    t.color = Color::White();
    t.outlineColor = Color::Black();
    list.items.push_back({DrawItemKind::UIText, 0});
    list.texts.push_back(t);
    canvas->DrawOnly(list);
    const auto px = canvas->ReadPixels();
    EXPECT_GT(Count(px, Color::White()), 150);  // the Chinese characters
    EXPECT_GT(Count(px, Color::Red()), 60);     // the tagged part
    EXPECT_GT(Count(px, Color::Black()), 60);   // the outline
    const auto glyphs = canvas->GetStats().glyphs;
    canvas->DrawOnly(list);  // the second frame draws from the atlas
    EXPECT_EQ(canvas->GetStats().glyphs, glyphs);
}

// The ⚠ of the failure title is not in the main font: it is drawn from the fallback font as a
// triangle (narrow at the top, wide at the bottom), not as the main font's box, both as UI text
// and as a world label.
TEST_F(SdlDrawListRendererTest, SymbolsTheMainFontLacksAreDrawnFromTheFallback) {
    const std::string text = "⚠";
    const auto widthsOfLitRows = [&](bool world) {
        DrawList list = World();
        list.camera.backgroundColor = Color::Black();
        DrawText t;
        t.text = &text;
        t.fontSize = world ? 44.0f : 80.0f;  // about 80 px either way
        t.color = Color::White();
        t.rectMax = {W, H};
        list.items.push_back({world ? DrawItemKind::Text : DrawItemKind::UIText, 0});
        list.texts.push_back(t);
        canvas->DrawOnly(list);
        const auto px = canvas->ReadPixels();
        std::vector<int> widths;
        for (int y = 0; y < H; ++y) {
            int lit = 0;
            for (int x = 0; x < W; ++x)
                lit += ((At(px, x, y) >> 24) & 0xFF) > 128;
            if (lit > 0) widths.push_back(lit);
        }
        return widths;
    };
    for (bool world : {false, true}) {
        const std::vector<int> rows = widthsOfLitRows(world);
        ASSERT_GT(rows.size(), 40u) << "world " << world;
        EXPECT_LT(rows.front() * 3, rows.back()) << "world " << world;
    }
}

// A world label shown at one size frame after frame is copied from a copy kept at that size;
// the picture is the one the renderer's own scaled copy gives, for labels wholly on the screen
// and for one cut by its edge, at any zoom.
TEST_F(SdlDrawListRendererTest, LabelsKeptAtTheirSizeShowWhatScaledCopiesShow) {
    const std::vector<std::string> counts = {"7", "12", "486", "35", "1024"};
    const auto frame = [&](float orthographicSize) {
        DrawList list = World();
        list.camera.orthographicSize = orthographicSize;
        int id = 1;
        for (int col = -6; col <= 6; ++col)
            AddHex(list, col * 20.0f, 0.0f, Color::Grey(), id++);
        for (size_t k = 0; k < counts.size(); ++k) {
            DrawText t;
            t.text = &counts[k];
            t.position = {static_cast<float>(k) * 20.0f - 40.0f, 0.0f, 0.0f};
            t.fontSize = 9.0f;  // 16.2 pixels: between the cached sizes
            t.color = Color::White();
            t.outlineColor = Color::Black();
            t.bold = k % 2 == 0;
            list.items.push_back({DrawItemKind::Text, static_cast<uint32_t>(list.texts.size())});
            list.texts.push_back(t);
        }
        list.texts.back().position.x = 88.0f;  // half off the right edge
        canvas->DrawOnly(list);
        return canvas->ReadPixels();
    };
    const auto scaled = frame(50.0f);  // a label's first copy at a size is scaled as it comes
    EXPECT_EQ(canvas->GetStats().sizedLabels, 0);
    EXPECT_EQ(frame(50.0f), scaled);
    const int sized = canvas->GetStats().sizedLabels;
    EXPECT_EQ(sized, static_cast<int>(counts.size()) - 1);  // all but the one the edge cuts
    EXPECT_EQ(frame(50.0f), scaled);
    // While the zoom eases every size is new; once it holds, the kept copy follows it.
    frame(45.0f);
    frame(41.0f);
    EXPECT_EQ(canvas->GetStats().sizedLabels, 2 * sized);
    const auto settled = frame(41.0f);
    EXPECT_GT(canvas->GetStats().sizedLabels, 2 * sized);
    canvas->InvalidateCaches();  // new labels: scaled as they come, over the same tiles
    EXPECT_EQ(frame(41.0f), settled);
}

// Wrapped UI text breaks where the UI's layout breaks it and stays inside its box.
TEST_F(SdlDrawListRendererTest, WrappedTextStaysInsideItsBox) {
    DrawList list;
    list.screenWidth = W;
    list.screenHeight = H;
    const std::string text = "占领目标区域占领目标区域";  // 12 characters of 20 px: 240 px
    DrawText t;
    t.text = &text;
    t.rectMin = {10, 0};
    t.rectMax = {110, H - 10};  // 100 px wide, from 10 px under the top
    t.fontSize = 20;
    t.color = Color::White();
    t.wrap = true;
    t.align = TextAlign::UpperLeft;
    list.items.push_back({DrawItemKind::UIText, 0});
    list.texts.push_back(t);
    canvas->DrawOnly(list);
    const auto px = canvas->ReadPixels();
    int outside = 0, rows = 0;
    for (int y = 0; y < H; ++y) {
        bool any = false;
        for (int x = 0; x < W; ++x) {
            const bool lit = ((At(px, x, y) >> 24) & 0xFF) > 128;
            outside += lit && (x < 10 || x > 111);
            any = any || lit;
        }
        rows += any;
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(rows, 45);  // three lines of about 20 px, not one
}

// A sprite shows the right way up (its first pixel row is the bottom), and its fill cuts it.
TEST_F(SdlDrawListRendererTest, SpritesShowTheRightWayUpAndFillFromTheLeft) {
    // Quarters: red bottom left, green bottom right, blue top left, white top right.
    Texture2D sprite(16, 16);
    sprite.filterMode = Texture2D::FilterMode::Point;
    std::vector<Color> quarters;
    for (int y = 0; y < 16; ++y)  // bottom row first
        for (int x = 0; x < 16; ++x)
            quarters.push_back(y < 8 ? (x < 8 ? Color::Red() : Color::Green())
                                     : (x < 8 ? Color::Blue() : Color::White()));
    sprite.SetPixels(quarters);
    sprite.Apply();
    DrawList list;
    list.screenWidth = W;
    list.screenHeight = H;
    DrawRect r;
    r.rectMin = {0, 0};
    r.rectMax = {200, 100};
    r.color = Color::White();
    r.sprite = &sprite;
    r.fillAmount = 0.75f;
    list.items.push_back({DrawItemKind::UIRect, 0});
    list.rects.push_back(r);
    canvas->DrawOnly(list);
    const auto px = canvas->ReadPixels();
    const int top = H - 75, bottom = H - 25;  // SDL rows of the rect's upper and lower halves
    EXPECT_TRUE(Near(At(px, 50, bottom), Rgba(Color::Red())));
    EXPECT_TRUE(Near(At(px, 140, bottom), Rgba(Color::Green())));
    EXPECT_TRUE(Near(At(px, 50, top), Rgba(Color::Blue())));
    EXPECT_TRUE(Near(At(px, 140, top), Rgba(Color::White())));
    EXPECT_TRUE(Near(At(px, 175, top), Rgba(Color::Black())));  // past three quarters
}

// Textures made outside an engine all have instance ID 0; each still shows its own pixels.
TEST_F(SdlDrawListRendererTest, TexturesWithoutAnEngineAreToldApart) {
    Texture2D red(4, 4), green(4, 4);
    red.SetPixels(std::vector<Color>(16, Color::Red()));
    green.SetPixels(std::vector<Color>(16, Color::Green()));
    red.Apply();
    green.Apply();
    DrawList list;
    list.screenWidth = W;
    list.screenHeight = H;
    for (const Texture2D* t : {&red, &green}) {
        DrawRect r;
        r.rectMin = {t == &red ? 0.0f : 100.0f, 0};
        r.rectMax = {t == &red ? 50.0f : 150.0f, 50};
        r.color = Color::White();
        r.sprite = t;
        list.items.push_back({DrawItemKind::UIRect, static_cast<uint32_t>(list.rects.size())});
        list.rects.push_back(r);
    }
    canvas->DrawOnly(list);
    const auto px = canvas->ReadPixels();
    EXPECT_TRUE(Near(At(px, 25, H - 25), Rgba(Color::Red())));
    EXPECT_TRUE(Near(At(px, 125, H - 25), Rgba(Color::Green())));
}

// A sprite made from a PNG file is read from the file through SDL2_image.
TEST_F(SdlDrawListRendererTest, SpritesFromPngFilesShowThePicture) {
    Texture2D sprite;
    sprite.filterMode = Texture2D::FilterMode::Point;
    sprite.filePath = std::string(ZARVEL_ASSETS_DIR) + "/Icons/pause.png";  // two white bars
    DrawList list;
    list.screenWidth = W;
    list.screenHeight = H;
    DrawRect r;
    r.rectMin = {0, 0};
    r.rectMax = {64, 64};
    r.color = Color::White();
    r.sprite = &sprite;
    list.items.push_back({DrawItemKind::UIRect, 0});
    list.rects.push_back(r);
    canvas->DrawOnly(list);
    const auto px = canvas->ReadPixels();
    EXPECT_TRUE(Near(At(px, 21, H - 32), Rgba(Color::White())));  // the left bar
    EXPECT_TRUE(Near(At(px, 42, H - 32), Rgba(Color::White())));  // the right bar
    EXPECT_TRUE(Near(At(px, 32, H - 32), Rgba(Color::Black())));  // between them: see-through
    EXPECT_TRUE(Near(At(px, 21, H - 4), Rgba(Color::Black())));   // below the bars
}

// The interface is copied from its cache while its items hold, and drawn again when one changes;
// either way the picture is the one drawing every item every frame gives, also where a
// translucent panel or a label's outline lets the changing world show through.
TEST_F(SdlDrawListRendererTest, TheInterfaceCacheShowsWhatDrawingItShowsAndRedrawsOnChange) {
    DrawList list = World();
    int id = 1;
    for (int row = -3; row <= 3; ++row)
        for (int col = -8; col <= 8; ++col)
            AddHex(list, col * 20.0f + (row % 2 ? 10.0f : 0.0f), row * 17.32f, Color::Grey(), id++);
    std::string count = "12", title = "胜利 <color=#FF0000>▲3</color>";
    const auto addRect = [&](Vector2 min, Vector2 max, Color color, float radius = 0.0f) {
        DrawRect r;
        r.rectMin = min;
        r.rectMax = max;
        r.color = color;
        r.cornerRadius = radius;
        list.items.push_back({DrawItemKind::UIRect, static_cast<uint32_t>(list.rects.size())});
        list.rects.push_back(r);
    };
    const auto addText = [&](const std::string& s, Vector2 min, Vector2 max) {
        DrawText t;
        t.text = &s;
        t.rectMin = min;
        t.rectMax = max;
        t.fontSize = 24;
        t.color = Color::White();
        t.outlineColor = Color::Black();
        list.items.push_back({DrawItemKind::UIText, static_cast<uint32_t>(list.texts.size())});
        list.texts.push_back(t);
    };
    addRect({10, 120}, {150, 170}, Color(0.05f, 0.08f, 0.1f, 1.0f), 8.0f);  // opaque panel
    addText(title, {10, 120}, {150, 170});
    addRect({170, 10}, {310, 80}, Color(0.0f, 0.0f, 0.0f, 0.55f));  // translucent backdrop
    addRect({180, 20}, {300, 30}, Color::Green());                  // a bar on it
    addText(count, {200, 90}, {260, 130});                          // a label over the tiles

    const auto reference = [&] {
        canvas->SetUICache(false);
        canvas->DrawOnly(list);
        canvas->SetUICache(true);
        return canvas->ReadPixels();
    };
    const auto drawn = [&] {
        canvas->DrawOnly(list);
        return canvas->ReadPixels();
    };
    EXPECT_EQ(drawn(), reference());  // a new interface is drawn as it is
    EXPECT_EQ(drawn(), reference());  // then into the cache, once it holds for a frame
    const auto cached = canvas->GetStats();
    EXPECT_EQ(cached.uiRedraws, 1);
    EXPECT_GT(cached.uiLiveCells, 0);  // under the backdrop and around the label
    EXPECT_LT(cached.uiLiveCells, (W / 32 + 1) * (H / 32 + 1) / 2);

    // The world changes under the backdrop and the label; the interface does not.
    for (DrawMesh& m : list.meshes)
        m.color = Color(0.2f, 0.5f, 0.9f, 1.0f);
    EXPECT_EQ(drawn(), reference());
    EXPECT_EQ(canvas->GetStats().uiRedraws, 1);
    EXPECT_EQ(canvas->GetStats().uiReuses, cached.uiReuses + 1);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a label's text", [&] { count = "13"; }},
        {"a title's text", [&] { title = "胜利 <color=#FF0000>▲4</color>"; }},
        {"a bar's fill", [&] { list.rects[2].fillAmount = 0.5f; }},
        {"a colour", [&] { list.rects[0].color = Color(0.3f, 0.1f, 0.1f, 1.0f); }},
        {"a position", [&] { list.texts[1].rectMin.x += 3.0f; }},
        {"an item gone", [&] { list.items.pop_back(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const auto before = drawn();
        const int redraws = canvas->GetStats().uiRedraws;
        change.apply();
        const auto changed = drawn();
        EXPECT_NE(changed, before);
        EXPECT_EQ(changed, reference());
        EXPECT_EQ(drawn(), reference());  // drawn into the cache again
        EXPECT_EQ(canvas->GetStats().uiRedraws, redraws + 1);
    }
}

}  // namespace zarvel
