// Frame cost of drawing a huge map through the SDL renderer on the offscreen driver (software
// drawing, 1280x720): 10,000 tiles with troop labels and 500 flowing path lines, at the default
// zoom and zoomed out so the whole map shows. Every frame the lines scroll, one tile changes
// owner and a tenth of the labels count up, as in a battle. The Packets cases add what a battle
// shows besides: a dark edge under every line, a packet in flight on every line (a dark rim and
// a dot, moving every frame) and capture flashes.
#include <benchmark/benchmark.h>

#include <string>

#include "Platform/Backend/Sdl/SdlOffscreenCanvas.h"
#include "Platform/Render/DrawList.h"
#include "bench/support/HugeMap.h"
#include "bench/support/OffscreenWindow.h"

namespace zarvel {

namespace {
constexpr int LINES = HugeMap::LINES;
constexpr float DEFAULT_ZOOM = 225.0f;  // between the camera's default size limits
constexpr float WHOLE_MAP = 4420.0f;    // half the map's height and then some

struct Map : HugeMap {
    DrawList list;
    int frame = 0;

    bool packets = false;
    size_t firstMark = 0;  // the marks' meshes follow the tiles' in the mesh array

    explicit Map(float orthographicSize, bool withPackets = false) : packets(withPackets) {
        View(list, orthographicSize);
        for (const DrawMesh& m : tiles)
            AddMark(m);
        list.linePoints = linePoints;
        list.lineWidths = lineWidths;
        for (DrawLine l : lines) {
            if (packets) {
                l.edgeColor = Color(0.04f, 0.06f, 0.09f, 0.85f);
                l.edgeWidth = 2.5f;
            }
            list.items.push_back({DrawItemKind::Line, static_cast<uint32_t>(list.lines.size())});
            list.lines.push_back(l);
        }
        firstMark = list.meshes.size();
        if (packets) {
            // As the path manager lays them out: flashes (sorting order 6), then a rim (7) and a
            // dot (8) per packet.
            for (int k = 0; k < 8; ++k) {
                DrawMesh flash = list.meshes[random() % firstMark];
                flash.color = Color(1.0f, 0.7f, 0.7f, 0.5f);
                flash.objectId = 200000;
                AddMark(flash);
            }
            for (int k = 0; k < LINES; ++k) {
                DrawMesh rim;
                rim.shape = MeshShape::Circle;
                rim.size = 12.0f;
                rim.color = Color(0.04f, 0.06f, 0.09f, 0.85f);
                rim.objectId = 200000;
                AddMark(rim);
                DrawMesh dot = rim;
                dot.size = 9.0f;
                dot.color = FACTIONS[k % 4];
                AddMark(dot);
            }
            PlacePackets();
        }
        for (size_t i = 0; i < firstMark; ++i) {  // a label on every tile
            list.items.push_back({DrawItemKind::Text, static_cast<uint32_t>(list.texts.size())});
            list.texts.push_back(Label(i));
        }
    }

    void AddMark(const DrawMesh& m) {
        list.items.push_back({DrawItemKind::Mesh, static_cast<uint32_t>(list.meshes.size())});
        list.meshes.push_back(m);
    }

    // Each packet a share of the way along its line; a packet takes 15 frames.
    void PlacePackets() {
        const size_t dots = firstMark + 8;
        for (size_t k = 0; k < static_cast<size_t>(LINES); ++k) {
            const DrawLine& l = list.lines[k];
            const Vector3& a = list.linePoints[l.firstPoint];
            const Vector3& b = list.linePoints[l.firstPoint + 1];
            const float t = static_cast<float>((frame + static_cast<int>(k)) % 15) / 15.0f;
            const Vector3 at = Vector3::LerpUnclamped(a, b, t);
            list.meshes[dots + 2 * k].position = at;
            list.meshes[dots + 2 * k + 1].position = at;
        }
    }

    // What changes from one frame of a battle to the next.
    void Advance() {
        ++frame;
        if (packets) PlacePackets();
        for (DrawLine& l : list.lines)
            l.textureOffset.x -= 0.05f;
        list.meshes[random() % list.meshes.size()].color = FACTIONS[frame % 5];
        for (size_t i = static_cast<size_t>(frame % 10); i < labels.size(); i += 10)
            labels[i] = std::to_string((std::stoi(labels[i]) + 1) % 1000);
    }
};

enum class Camera { Still, Panning, Zooming };

void Draw(benchmark::State& state, float orthographicSize, Camera camera, bool packets = false) {
    auto canvas = OffscreenWindow::Open(state);
    if (!canvas) return;
    Map map(orthographicSize, packets);
    canvas->Draw(map.list);  // the first frame fills the caches
    const auto before = canvas->GetStats();
    for (auto _ : state) {
        map.Advance();
        // A brisk drag moves the view 8 pixels a frame; a pinch changes the size a little.
        // Back and forth, so the map stays in view.
        const float sign = (map.frame / 60) % 2 ? -1.0f : 1.0f;
        if (camera == Camera::Panning)
            map.list.camera.position.x +=
                sign * 8.0f * 2.0f * map.list.camera.orthographicSize / 720.0f;
        if (camera == Camera::Zooming)
            map.list.camera.orthographicSize *= sign > 0 ? 1.002f : 0.998f;
        canvas->Draw(map.list);
    }
    OffscreenWindow::Count(state, before, canvas->GetStats());
}

void DefaultZoom(benchmark::State& state) {
    Draw(state, DEFAULT_ZOOM, Camera::Still);
}
void WholeMap(benchmark::State& state) {
    Draw(state, WHOLE_MAP, Camera::Still);
}
void DefaultZoomPanning(benchmark::State& state) {
    Draw(state, DEFAULT_ZOOM, Camera::Panning);
}
void WholeMapPanning(benchmark::State& state) {
    Draw(state, WHOLE_MAP, Camera::Panning);
}
void DefaultZoomZooming(benchmark::State& state) {
    Draw(state, DEFAULT_ZOOM, Camera::Zooming);
}
void WholeMapZooming(benchmark::State& state) {
    Draw(state, WHOLE_MAP, Camera::Zooming);
}
void DefaultZoomPackets(benchmark::State& state) {
    Draw(state, DEFAULT_ZOOM, Camera::Still, true);
}
void WholeMapPackets(benchmark::State& state) {
    Draw(state, WHOLE_MAP, Camera::Still, true);
}
}  // namespace

BENCHMARK(DefaultZoom)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WholeMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DefaultZoomPanning)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WholeMapPanning)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DefaultZoomZooming)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WholeMapZooming)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DefaultZoomPackets)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WholeMapPackets)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace zarvel

BENCHMARK_MAIN();
