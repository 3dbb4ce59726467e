#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "Platform/Math/Color.h"

namespace zarvel {

// Collects triangles that share a texture and hands them to SDL_RenderGeometry in one call, so
// a frame costs a few draw calls however many tiles, lines and glyphs it shows.
class SdlGeometryBatch {
public:
    // The draw calls a batch made, kept to be made again (under another clip) without collecting
    // the triangles anew.
    struct Recording {
        struct Call {
            SDL_Texture* texture;
            size_t firstVertex, vertexCount, firstIndex, indexCount;
        };
        std::vector<Call> calls;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        void Clear() {
            calls.clear();
            vertices.clear();
            indices.clear();
        }
    };

    static SDL_Color ToSdl(const Color& c);

    void Begin(SDL_Renderer* renderer);
    // Switches texture (null: flat colour), drawing what was collected with the previous one.
    void UseTexture(SDL_Texture* texture);
    SDL_Texture* Texture() const { return _texture; }

    int AddVertex(float x, float y, SDL_Color color, float u = 0.0f, float v = 0.0f) {
        _vertices.push_back(SDL_Vertex{{x, y}, color, {u, v}});
        return static_cast<int>(_vertices.size()) - 1;
    }
    void AddTriangle(int a, int b, int c) {
        _indices.push_back(a);
        _indices.push_back(b);
        _indices.push_back(c);
    }
    // A convex polygon of the last `count` vertices, as a fan from its first.
    void AddFan(int first, int count) {
        for (int i = 1; i + 1 < count; ++i)
            AddTriangle(first, first + i, first + i + 1);
    }
    // An axis-aligned quad in pixels with texture coordinates.
    void AddQuad(float x0, float y0, float x1, float y1, SDL_Color color, float u0 = 0.0f,
                 float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f);

    void Flush();
    // While set, every call the batch makes is also added to `recording` (null: stop).
    void Record(Recording* recording) { _recording = recording; }
    // Makes the recorded calls again, in order.
    void Replay(const Recording& recording);
    int DrawCalls() const { return _drawCalls; }
    void ResetStats() { _drawCalls = 0; }

private:
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    Recording* _recording = nullptr;
    int _drawCalls = 0;
};

}  // namespace zarvel
