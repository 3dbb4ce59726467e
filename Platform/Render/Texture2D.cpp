/*
 * Stores a texture's pixels and samples them on the CPU. The setters round colours to 8-bit steps
 * but leave the revision alone, so a renderer learns of changes only through Apply. As size and
 * pixels are public fields that can disagree, the readers check both and return a clear colour
 * where no pixel exists.
 */
#include "Platform/Render/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Math/Mathf.h"

namespace zarvel {

namespace {
constexpr int MAX_SIDE = 8192;

// 0.25 becomes 63.75, rounds to 64 and is kept as 64 / 255, about 0.251. Rounding that again gives
// 64, so repeated passes do not drift.
float Quantize(float v) {
    return static_cast<float>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f)) / 255.0f;
}

Color Quantize(const Color& c) {
    return {Quantize(c.r), Quantize(c.g), Quantize(c.b), Quantize(c.a)};
}

int Side(int v) {
    return std::clamp(v, 1, MAX_SIDE);
}
}  // namespace

void Texture2D::Describe(FieldTable<Texture2D>& t) {
    t.Field("width", &Texture2D::width).Range(1, MAX_SIDE);
    t.Field("height", &Texture2D::height).Range(1, MAX_SIDE);
    t.Field("wrapMode", &Texture2D::wrapMode).Names({"Repeat", "Clamp"});
    t.Field("filterMode", &Texture2D::filterMode).Names({"Point", "Bilinear"});
    t.Field("pixels", &Texture2D::pixels).Tooltip("Bottom row first, left to right");
    t.Field("file", &Texture2D::file).Tooltip("PNG file, relative to the assets directory").File();
}

Texture2D::Texture2D(int w, int h) {
    Reinitialize(w, h);
}

void Texture2D::Reinitialize(int newWidth, int newHeight) {
    width = Side(newWidth);
    height = Side(newHeight);
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color::Clear());
}

bool Texture2D::SetPixels(const std::vector<Color>& colors) {
    // The sides are tested before the casts, since a negative int would turn into a huge size_t.
    if (width < 1 || height < 1 ||
        colors.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    pixels.resize(colors.size());
    std::transform(colors.begin(), colors.end(), pixels.begin(),
                   [](const Color& c) { return Quantize(c); });
    return true;
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    if (i < pixels.size()) pixels[i] = Quantize(color);
}

int Texture2D::WrapIndex(int i, int size) const {
    if (wrapMode == WrapMode::Clamp) return std::clamp(i, 0, size - 1);
    // The remainder takes the sign of i: with size 4, -1 stays -1 and becomes 3, while 5 becomes
    // 1. Callers make sure that size is at least 1.
    int m = i % size;
    return m < 0 ? m + size : m;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (width < 1 || height < 1) return Color::Clear();
    size_t i = static_cast<size_t>(WrapIndex(y, height)) * static_cast<size_t>(width) +
               static_cast<size_t>(WrapIndex(x, width));
    // A texture read from a file but not yet applied may hold too few pixels.
    return i < pixels.size() ? pixels[i] : Color::Clear();
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (width < 1 || height < 1 || !std::isfinite(u) || !std::isfinite(v)) return Color::Clear();
    // Into one tile of the texture first, so far-off coordinates stay small integers.
    if (wrapMode == WrapMode::Repeat) {
        // 1.25 and -0.75 both become 0.25.
        u -= std::floor(u);
        v -= std::floor(v);
    } else {
        u = Mathf::Clamp01(u);
        v = Mathf::Clamp01(v);
    }
    // Shifts by half a pixel so whole numbers fall on pixel centres: with width 4, u = 0.375 gives
    // x = 1, exactly pixel 1.
    float x = u * static_cast<float>(width) - 0.5f;
    float y = v * static_cast<float>(height) - 0.5f;
    // Adding 0.5 undoes the shift. A clamped u of 1 gives index width, which GetPixel brings back
    // to the last column.
    if (filterMode == FilterMode::Point)
        return GetPixel(Mathf::FloorToInt(x + 0.5f), Mathf::FloorToInt(y + 0.5f));
    // At u = 0 this is -1 with fx = 0.5, so the edge blends with the opposite column when
    // repeating and with itself when clamping.
    int x0 = Mathf::FloorToInt(x);
    int y0 = Mathf::FloorToInt(y);
    float fx = x - static_cast<float>(x0);
    float fy = y - static_cast<float>(y0);
    Color bottom = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), fx);
    Color top = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), fx);
    return Color::Lerp(bottom, top, fy);
}

void Texture2D::Apply() {
    width = Side(width);
    height = Side(height);
    // Keeps pixels by index, not by position: after a change of width the old ones fall into
    // different rows.
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height), Color::Clear());
    for (Color& c : pixels)
        c = Quantize(c);
    ++_revision;
}

}  // namespace zarvel
