#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "Platform/Math/Color.h"

namespace zarvel {

class TtfFont;

// Whole world labels (a tile's troop count with its outline) drawn once into a texture of their
// own at a bucket size, then copied each frame: one copy per label instead of two quads per
// glyph, which is what keeps a screen full of labels cheap on software drawing. Labels no frame
// used for a while are dropped.
//
// A label copied at another size than its own is scaled on every copy, and software drawing
// scales a blended texture through a temporary picture it allocates each time. A label shown at
// one size for two copies in a row is therefore kept scaled to that size too, and copied
// unscaled: the same pixels, without the scaling.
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
        SDL_Surface* pixels = nullptr;  // the texture's own pixels, to scale from
        // `pixels` scaled to sizedWidth x sizedHeight, and the size of the copy before: what
        // the cache keeps for its copies.
        mutable SDL_Texture* sized = nullptr;
        mutable int sizedWidth = 0;
        mutable int sizedHeight = 0;
        mutable int askedWidth = 0;
        mutable int askedHeight = 0;
    };
    static constexpr uint64_t KEEP_FRAMES = 120;

    SdlLabelCache(SDL_Renderer* renderer, const TtfFont& font) : _renderer(renderer), _font(font) {}
    ~SdlLabelCache();
    SdlLabelCache(const SdlLabelCache&) = delete;
    SdlLabelCache& operator=(const SdlLabelCache&) = delete;

    // Null when the text cannot be drawn (no glyphs).
    const Label* Get(const std::string& text, int bucket, bool bold, const Color& color,
                     const Color& ring, bool shadow);
    // Copies the label to `dst` on the current target, scaled to its size, as
    // SDL_RenderCopyF(renderer, label.texture, nullptr, &dst) does.
    void Copy(const Label& label, const SDL_FRect& dst);
    void EndFrame();
    size_t Size() const { return _labels.size(); }
    // Copies made from a label kept at the copy's size, since opening.
    int SizedCopies() const { return _sizedCopies; }

private:
    static void Free(Label& label);
    // The label scaled to the size of `at`, when its copies hold that size and the unscaled copy of
    // it gives the very pixels of a scaled copy; null otherwise.
    SDL_Texture* Sized(const Label& label, const SDL_Rect& at);
    Label Make(const std::string& text, int bucket, bool bold, const Color& color,
               const Color& ring, bool shadow);

    SDL_Renderer* _renderer;
    const TtfFont& _font;
    std::unordered_map<std::string, Label> _labels;
    std::string _key;
    uint64_t _frame = 0;
    int _sizedCopies = 0;
};

}  // namespace zarvel
