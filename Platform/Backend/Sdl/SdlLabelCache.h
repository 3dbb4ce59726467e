#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "Platform/Math/Color.h"

class TtfFont;

// Whole world labels (a tile's troop count with its outline) drawn once into a texture of their
// own at a bucket size, then copied each frame: one copy per label instead of two quads per
// glyph, which is what keeps a screen full of labels cheap on software drawing. Labels no frame
// used for a while are dropped.
class SdlLabelCache {
public:
    struct Label {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        float bucketPixels = 1.0f;
        float textLeft = 0.0f;  // where the text's own box starts inside the texture
        float textTop = 0.0f;
        float textWidth = 0.0f;
        int ascent = 0;  // of the bucket's face
        uint64_t lastUsed = 0;
    };
    static constexpr uint64_t KEEP_FRAMES = 120;

    SdlLabelCache(SDL_Renderer* renderer, const TtfFont& font) : _renderer(renderer), _font(font) {}
    ~SdlLabelCache();
    SdlLabelCache(const SdlLabelCache&) = delete;
    SdlLabelCache& operator=(const SdlLabelCache&) = delete;

    // Null when the text cannot be drawn (no glyphs).
    const Label* Get(const std::string& text, int bucket, bool bold, const Color& color,
                     const Color& ring, bool shadow);
    void EndFrame();
    size_t Size() const { return _labels.size(); }

private:
    Label Make(const std::string& text, int bucket, bool bold, const Color& color,
               const Color& ring, bool shadow);

    SDL_Renderer* _renderer;
    const TtfFont& _font;
    std::unordered_map<std::string, Label> _labels;
    std::string _key;
    uint64_t _frame = 0;
};
