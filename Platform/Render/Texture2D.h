#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Core/Object.h"
#include "Platform/Math/Color.h"

namespace zarvel {

template <class T>
class FieldTable;

// A small RGBA texture with 8 bits per channel, made from pixels. An asset. Pixels are stored
// row by row from the bottom row up; values are kept at 8-bit precision, as the GPU holds them.
class Texture2D : public Object {
public:
    enum class WrapMode { Repeat, Clamp };
    enum class FilterMode { Point, Bilinear };

    Texture2D() = default;
    Texture2D(int width, int height);

    int width = 1;
    int height = 1;
    WrapMode wrapMode = WrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;
    std::vector<Color> pixels;  // width × height once applied
    // A PNG picture (path relative to the assets directory) that the window's renderer draws in
    // place of the pixels; width and height are read from the file's header when it loads.
    std::string file;
    // The file's full path, set by the asset loader; empty without a file.
    std::string filePath;

    static void Describe(FieldTable<Texture2D>& t);

    // Changes the size; the pixels become transparent black.
    void Reinitialize(int newWidth, int newHeight);
    // Replaces every pixel at once; false (nothing changed) unless there are width × height.
    bool SetPixels(const std::vector<Color>& colors);
    void SetPixel(int x, int y, const Color& color);
    // The pixel at (x, y); coordinates outside wrap or clamp by wrapMode.
    Color GetPixel(int x, int y) const;
    // Sample at texture coordinates (0..1 across the texture, pixel centres at (i + 0.5) / width)
    // with filterMode and wrapMode, as the renderer draws it.
    Color GetPixelBilinear(float u, float v) const;
    // Hands the pixels to the renderer: fits them to the size and marks the texture changed.
    void Apply();
    // Grows on every Apply, so a renderer knows when to upload again.
    uint32_t Revision() const { return _revision; }

private:
    int WrapIndex(int i, int size) const;
    uint32_t _revision = 0;
};

}  // namespace zarvel
