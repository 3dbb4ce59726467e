#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "Platform/Math/Color.h"

// Collects triangles that share a texture and hands them to SDL_RenderGeometry in one call, so
// a frame costs a few draw calls however many tiles, lines and glyphs it shows.
class SdlGeometryBatch {
public:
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
    int DrawCalls() const { return _drawCalls; }
    void ResetStats() { _drawCalls = 0; }

private:
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    int _drawCalls = 0;
};
