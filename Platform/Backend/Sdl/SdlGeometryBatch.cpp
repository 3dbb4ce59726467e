/*
 * Gathers vertices and indices for one texture at a time and draws them when the texture changes
 * or the caller flushes. A set recording receives a copy of each flushed call, which Replay can
 * draw again. Begin must supply the renderer first, and a last Flush is needed for triangles still
 * pending.
 */
#include "Platform/Backend/Sdl/SdlGeometryBatch.h"

#include <algorithm>
#include <cmath>

namespace zarvel {

namespace {
Uint8 Channel(float v) {
    // Clamping comes first so that the narrowing cast cannot wrap; 0.5 becomes 127.5 and rounds to
    // 128.
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

SDL_Color SdlGeometryBatch::ToSdl(const Color& c) {
    return SDL_Color{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

void SdlGeometryBatch::Begin(SDL_Renderer* renderer) {
    _renderer = renderer;
    _texture = nullptr;
    _vertices.clear();
    _indices.clear();
}

void SdlGeometryBatch::UseTexture(SDL_Texture* texture) {
    if (texture == _texture) return;
    Flush();
    _texture = texture;
}

void SdlGeometryBatch::AddQuad(float x0, float y0, float x1, float y1, SDL_Color color, float u0,
                               float v0, float u1, float v1) {
    int a = AddVertex(x0, y0, color, u0, v0);
    int b = AddVertex(x1, y0, color, u1, v0);
    int c = AddVertex(x1, y1, color, u1, v1);
    int d = AddVertex(x0, y1, color, u0, v1);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void SdlGeometryBatch::Flush() {
    if (!_renderer || _indices.empty()) {
        _vertices.clear();
        _indices.clear();
        return;
    }
    SDL_RenderGeometry(_renderer, _texture, _vertices.data(), static_cast<int>(_vertices.size()),
                       _indices.data(), static_cast<int>(_indices.size()));
    ++_drawCalls;
    if (_recording) {
        Recording& r = *_recording;
        // The start offsets are taken before the append. Indices stay relative to their own call:
        // after a recorded quad of 4 vertices, the next call has firstVertex 4 while its indices
        // still count from 0.
        r.calls.push_back(
            {_texture, r.vertices.size(), _vertices.size(), r.indices.size(), _indices.size()});
        r.vertices.insert(r.vertices.end(), _vertices.begin(), _vertices.end());
        r.indices.insert(r.indices.end(), _indices.begin(), _indices.end());
    }
    _vertices.clear();
    _indices.clear();
}

void SdlGeometryBatch::Replay(const Recording& recording) {
    // Pending triangles go out first, so they stay beneath the replayed ones.
    Flush();
    for (const Recording::Call& call : recording.calls) {
        SDL_RenderGeometry(_renderer, call.texture, recording.vertices.data() + call.firstVertex,
                           static_cast<int>(call.vertexCount),
                           recording.indices.data() + call.firstIndex,
                           static_cast<int>(call.indexCount));
        ++_drawCalls;
    }
}

}  // namespace zarvel
