// Frame cost of the pointer and selection marks through the SDL renderer on the offscreen driver
// (software drawing, 1280x720): 10,000 tiles with troop labels and 500 flowing path lines at the
// default zoom, with the marks the game draws: a rim behind each of the ~50 tiles within the
// selected tile's reach, the hover outline under a mouse that sweeps across the map, and the
// out-of-range note. Every frame the hover moves one tile; every half second the selection moves
// (its rims with it) and the note shows beside another tile. Without marks, for comparison.
#include <benchmark/benchmark.h>

#include <string>

#include "Platform/Backend/Sdl/SdlOffscreenCanvas.h"
#include "Platform/Render/DrawList.h"
#include "bench/support/HugeMap.h"
#include "bench/support/OffscreenWindow.h"

namespace zarvel {

namespace {
constexpr int COLUMNS = HugeMap::COLUMNS;
constexpr int ROWS = HugeMap::ROWS;
constexpr float DEFAULT_ZOOM = 225.0f;
constexpr float REACH = 400.0f;  // MobileInputController::maxInteractionDistance
const std::string NOTE = "超出范围";

struct Battle : HugeMap {
    DrawList list;
    int frame = 0;
    bool marks;

    explicit Battle(bool withMarks) : marks(withMarks) { Build(); }

    // The frame's list as the builder makes it: the marks (sorting order -1) first, then the
    // tiles, the lines, the labels and the note.
    void Build() {
        list.Clear();
        View(list, DEFAULT_ZOOM);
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
        auto text = [&](const DrawText& t) {
            list.items.push_back({DrawItemKind::Text, static_cast<uint32_t>(list.texts.size())});
            list.texts.push_back(t);
        };
        for (size_t i = 0; i < tiles.size(); ++i)
            text(Label(i));
        if (marks) {
            const Vector3 tapped = TileAt(selRow + 3, selCol + 4);
            DrawText note = Label(0);
            note.text = &NOTE;
            note.position = {tapped.x, tapped.y + 70.0f, 0};
            note.fontSize = 30.0f;
            note.color = {1.0f, 0.86f, 0.42f, 1.0f};
            text(note);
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
    auto canvas = OffscreenWindow::Open(state);
    if (!canvas) return;
    Battle battle(marks);
    canvas->Draw(battle.list);  // the first frame fills the caches
    const auto before = canvas->GetStats();
    for (auto _ : state) {
        battle.Advance();
        canvas->Draw(battle.list);
    }
    OffscreenWindow::Count(state, before, canvas->GetStats());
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

}  // namespace zarvel

BENCHMARK_MAIN();
