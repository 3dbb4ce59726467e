// Frame cost of the pointer and selection marks through the SDL renderer on the offscreen driver
// (software drawing, 1280x720): 10,000 tiles with troop labels and 500 flowing path lines at the
// default zoom, with the marks the game draws: a rim behind each of the ~50 tiles within the
// selected tile's reach, the hover outline under a mouse that sweeps across the map, and the
// out-of-range note. Every frame the hover moves one tile; every half second the selection moves
// (its rims with it) and the note shows beside another tile. Without marks, for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "Platform/Backend/Sdl/SdlOffscreenCanvas.h"
#include "Platform/Render/DrawList.h"
#include "Platform/Render/Texture2D.h"

namespace {
constexpr int COLUMNS = 100;
constexpr int ROWS = 100;
constexpr int LINES = 500;
constexpr float DEFAULT_ZOOM = 225.0f;
constexpr float REACH = 400.0f;  // MobileInputController::maxInteractionDistance
const std::string NOTE = "超出范围";

const Color FACTIONS[] = {{0.18f, 0.5f, 0.93f},
                          {0.92f, 0.34f, 0.34f},
                          {0.61f, 0.32f, 0.88f},
                          {0.95f, 0.6f, 0.29f},
                          {0.62f, 0.62f, 0.62f}};

Vector3 TileAt(int r, int c) {
    return {c * 100.0f + (r % 2 ? 50.0f : 0.0f), r * 86.6f, 0};
}

struct Battle {
    DrawList list;
    std::vector<DrawMesh> tiles;
    std::vector<DrawLine> lines;
    std::vector<Vector3> linePoints;
    std::vector<float> lineWidths;
    std::vector<std::string> labels;
    std::vector<std::unique_ptr<Texture2D>> textures;
    std::mt19937 random{7};
    int frame = 0;
    bool marks;

    explicit Battle(bool withMarks) : marks(withMarks) {
        for (int r = 0; r < ROWS; ++r)
            for (int c = 0; c < COLUMNS; ++c) {
                DrawMesh m;
                m.position = TileAt(r, c);
                m.size = 55.4f;
                m.color = FACTIONS[random() % 5];
                m.objectId = r * COLUMNS + c + 1;
                tiles.push_back(m);
                labels.push_back(std::to_string(random() % 300));
            }
        for (int k = 0; k < 4; ++k) {
            auto t = std::make_unique<Texture2D>(32, 4);
            std::vector<Color> px(32 * 4);
            for (int i = 0; i < 32 * 4; ++i)
                px[static_cast<size_t>(i)] = Color(1, 1, 1, static_cast<float>(i % 32) / 31.0f);
            t->SetPixels(px);
            t->Apply();
            textures.push_back(std::move(t));
        }
        for (int k = 0; k < LINES; ++k) {
            const DrawMesh& from = tiles[random() % tiles.size()];
            const float angle = static_cast<float>(random() % 6) * 1.0472f;
            const float reach = 100.0f * static_cast<float>(1 + random() % 3);
            DrawLine l;
            l.firstPoint = static_cast<uint32_t>(linePoints.size());
            l.pointCount = 2;
            l.color = FACTIONS[k % 4];
            l.texture = textures[static_cast<size_t>(k % 4)].get();
            l.stretchTexture = false;
            l.objectId = 100000 + k;
            linePoints.push_back(from.position);
            linePoints.push_back(from.position +
                                 Vector3(std::cos(angle) * reach, std::sin(angle) * reach, 0));
            lineWidths.insert(lineWidths.end(), {10.0f, 10.0f});
            lines.push_back(l);
        }
        Build();
    }

    // The frame's list as the builder makes it: the marks (sorting order -1) first, then the
    // tiles, the lines, the labels and the note.
    void Build() {
        list.Clear();
        list.screenWidth = 1280;
        list.screenHeight = 720;
        list.camera.found = true;
        list.camera.position = {COLUMNS * 50.0f, ROWS * 43.3f, -10};
        list.camera.orthographicSize = DEFAULT_ZOOM;
        list.camera.backgroundColor = {0.106f, 0.141f, 0.188f};
        auto mesh = [&](const DrawMesh& m) {
            list.items.push_back({DrawItemKind::Mesh, static_cast<uint32_t>(list.meshes.size())});
            list.meshes.push_back(m);
        };
        const int selectionStep = frame / 30;
        const int selRow = ROWS / 2 + (selectionStep % 5) - 2;
        const int selCol = COLUMNS / 2 + (selectionStep % 7) - 3;
        const Vector3 selected = TileAt(selRow, selCol);
        if (marks) {
            int id = 200000;
            for (int r = selRow - 5; r <= selRow + 5; ++r)
                for (int c = selCol - 5; c <= selCol + 5; ++c) {
                    const Vector3 at = TileAt(r, c);
                    if ((r == selRow && c == selCol) || Vector3::Distance(at, selected) > REACH)
                        continue;
                    DrawMesh rim;
                    rim.position = at;
                    rim.size = 61.0f;
                    rim.color = {0.49f, 0.84f, 1.0f, 0.9f};
                    rim.objectId = id++;
                    rim.sortingOrder = -1;
                    mesh(rim);
                }
            // The mouse sweeps a row across the view, one tile a frame.
            DrawMesh hover;
            hover.position = TileAt(ROWS / 2 + 1, COLUMNS / 2 - 6 + frame % 12);
            hover.size = 66.0f;
            hover.color = Color::White();
            hover.objectId = 300000;
            hover.sortingOrder = -1;
            mesh(hover);
        }
        for (const DrawMesh& t : tiles)
            mesh(t);
        list.linePoints = linePoints;
        list.lineWidths = lineWidths;
        for (const DrawLine& l : lines) {
            list.items.push_back({DrawItemKind::Line, static_cast<uint32_t>(list.lines.size())});
            list.lines.push_back(l);
        }
        auto text = [&](const std::string* s, Vector3 at, float size, Color color) {
            DrawText t;
            t.text = s;
            t.position = at;
            t.fontSize = size;
            t.color = color;
            t.bold = true;
            t.outlineColor = Color(0.04f, 0.06f, 0.09f, 0.85f);
            list.items.push_back({DrawItemKind::Text, static_cast<uint32_t>(list.texts.size())});
            list.texts.push_back(t);
        };
        for (size_t i = 0; i < tiles.size(); ++i)
            text(&labels[i], tiles[i].position, 34.0f, Color::White());
        if (marks) {
            const Vector3 tapped = TileAt(selRow + 3, selCol + 4);
            text(&NOTE, {tapped.x, tapped.y + 70.0f, 0}, 30.0f, {1.0f, 0.86f, 0.42f, 1.0f});
        }
    }

    void Advance() {
        ++frame;
        for (DrawLine& l : lines)
            l.textureOffset.x -= 0.05f;
        tiles[random() % tiles.size()].color = FACTIONS[frame % 5];
        for (size_t i = static_cast<size_t>(frame % 10); i < labels.size(); i += 10)
            labels[i] = std::to_string((std::stoi(labels[i]) + 1) % 1000);
        Build();
    }
};

void Draw(benchmark::State& state, bool marks) {
    std::string error;
    auto canvas = SdlOffscreenCanvas::Open(1280, 720, error);
    if (!canvas) {
        state.SkipWithError(error.c_str());
        return;
    }
    Battle battle(marks);
    canvas->Draw(battle.list);  // the first frame fills the caches
    const auto before = canvas->GetStats();
    for (auto _ : state) {
        battle.Advance();
        canvas->Draw(battle.list);
    }
    const auto after = canvas->GetStats();
    const double frames = static_cast<double>(state.iterations());
    state.counters["tilesRedrawn/frame"] = (after.tilesDrawn - before.tilesDrawn) / frames;
    state.counters["fullRedraws/frame"] = (after.fullRedraws - before.fullRedraws) / frames;
}

void DefaultZoomWithMarks(benchmark::State& state) {
    Draw(state, true);
}
void DefaultZoomWithoutMarks(benchmark::State& state) {
    Draw(state, false);
}
}  // namespace

BENCHMARK(DefaultZoomWithMarks)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DefaultZoomWithoutMarks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
