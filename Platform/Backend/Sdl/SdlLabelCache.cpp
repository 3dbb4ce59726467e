/*
 * Keeps whole strings as ready-made textures, with their ring or shadow already composed beneath
 * the fill. Get finds or makes a label and stamps it with the current frame; Copy draws it, and on
 * a software renderer may use a second texture already scaled to the size wanted. EndFrame
 * advances the frame count and now and then frees labels that have gone unused. The cache owns the
 * textures and the surfaces, and releases them all through Free.
 */
#include "Platform/Backend/Sdl/SdlLabelCache.h"

#include <algorithm>
#include <cstring>

#include "Platform/Backend/Sdl/SdlGeometryBatch.h"
#include "Platform/Backend/Sdl/TtfFont.h"

namespace zarvel {

SdlLabelCache::~SdlLabelCache() {
    for (auto& [key, label] : _labels)
        Free(label);
}

// Clears the pointers as well, so freeing a label twice does nothing the second time.
void SdlLabelCache::Free(Label& label) {
    if (label.texture) SDL_DestroyTexture(label.texture);
    if (label.sized) SDL_DestroyTexture(label.sized);
    if (label.pixels) SDL_FreeSurface(label.pixels);
    label.texture = label.sized = nullptr;
    label.pixels = nullptr;
}

void SdlLabelCache::Copy(const Label& label, const SDL_FRect& dst) {
    // The pixel box the renderer itself makes of `dst` (it truncates).
    const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                      static_cast<int>(dst.h)};
    if (SDL_Texture* sized = Sized(label, at)) {
        SDL_RenderCopy(_renderer, sized, nullptr, &at);
        ++_sizedCopies;
        return;
    }
    SDL_RenderCopyF(_renderer, label.texture, nullptr, &dst);
}

SDL_Texture* SdlLabelCache::Sized(const Label& label, const SDL_Rect& at) {
    // The size is remembered before any early return, so a second request for the same size
    // qualifies even though the first was refused. The memory belongs to the label: drawing it at
    // two alternating sizes never counts as a repeat.
    const bool again = at.w == label.askedWidth && at.h == label.askedHeight;
    label.askedWidth = at.w;
    label.askedHeight = at.h;
    // Unscaled copies need nothing; a size seen once (a zoom easing) is scaled as it comes.
    if (!label.pixels || !again || at.w <= 0 || at.h <= 0 ||
        (at.w == label.width && at.h == label.height))
        return nullptr;
    // Only software drawing scales through a temporary picture, and only a copy wholly on the
    // target, unclipped, at the renderer's own scale, scales the whole label as this does.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(_renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE))
        return nullptr;
    int outW = 0, outH = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    SDL_Rect viewport{};
    SDL_RenderGetScale(_renderer, &scaleX, &scaleY);
    SDL_RenderGetViewport(_renderer, &viewport);
    if (SDL_GetRendererOutputSize(_renderer, &outW, &outH) != 0 || scaleX != 1.0f ||
        scaleY != 1.0f || viewport.x != 0 || viewport.y != 0 || SDL_RenderIsClipEnabled(_renderer))
        return nullptr;
    if (at.x < 0 || at.y < 0 || at.x + at.w > outW || at.y + at.h > outH) return nullptr;
    if (label.sized && label.sizedWidth == at.w && label.sizedHeight == at.h) return label.sized;
    if (label.sized) SDL_DestroyTexture(label.sized);
    // Cleared at once, so a failure below cannot leave a pointer to the destroyed texture.
    label.sized = nullptr;
    // The stretch needs both surfaces in the same pixel format, so the copy takes the label's.
    SDL_Surface* scaled =
        SDL_CreateRGBSurfaceWithFormat(0, at.w, at.h, 32, label.pixels->format->format);
    if (!scaled) return nullptr;
    if (SDL_SoftStretchLinear(label.pixels, nullptr, scaled, nullptr) == 0) {
        label.sized = SDL_CreateTextureFromSurface(_renderer, scaled);
        if (label.sized) SDL_SetTextureBlendMode(label.sized, SDL_BLENDMODE_BLEND);
    }
    SDL_FreeSurface(scaled);
    // Recorded even after a failed stretch; the null texture still makes the next call try again.
    label.sizedWidth = at.w;
    label.sizedHeight = at.h;
    return label.sized;
}

const SdlLabelCache::Label* SdlLabelCache::Get(const std::string& text, int bucket, bool bold,
                                               const Color& color, const Color& ring, bool shadow) {
    const SDL_Color c = SdlGeometryBatch::ToSdl(color), r = SdlGeometryBatch::ToSdl(ring);
    // The tail is always 11 bytes, so equal keys mean equal text as well: "Hi" makes a key of 13
    // bytes. Colours are compared after rounding to 8 bits, and only the bucket's low byte takes
    // part.
    _key.assign(text);
    const char tail[] = {'\0',
                         static_cast<char>(bucket),
                         static_cast<char>((bold ? 1 : 0) | (shadow ? 2 : 0)),
                         static_cast<char>(c.r),
                         static_cast<char>(c.g),
                         static_cast<char>(c.b),
                         static_cast<char>(c.a),
                         static_cast<char>(r.r),
                         static_cast<char>(r.g),
                         static_cast<char>(r.b),
                         static_cast<char>(r.a)};
    // The length is passed because the tail begins with a zero byte, where a plain string append
    // would stop.
    _key.append(tail, sizeof(tail));
    auto it = _labels.find(_key);
    if (it == _labels.end())
        it = _labels.emplace(_key, Make(text, bucket, bold, color, ring, shadow)).first;
    it->second.lastUsed = _frame;
    // A label that could not be made stays cached without a texture and yields null here, so it is
    // not rendered again each frame. A returned pointer may die in EndFrame's sweep and should not
    // be kept beyond the frame.
    return it->second.texture ? &it->second : nullptr;
}

SdlLabelCache::Label SdlLabelCache::Make(const std::string& text, int bucket, bool bold,
                                         const Color& color, const Color& ring, bool shadow) {
    Label label;
    label.bucketPixels = static_cast<float>(TtfFont::BucketPixels(bucket));
    label.ascent = _font.BucketAscent(bucket, bold);
    TTF_Font* face = _font.Face(bucket, bold, false);
    if (!face) return label;
    SDL_Color c = SdlGeometryBatch::ToSdl(color);
    SDL_Surface* fill = TTF_RenderUTF8_Blended(face, text.c_str(), c);
    if (!fill) return label;
    const bool hasRing = ring.a > 0.0f;
    SDL_Surface* under = nullptr;
    int dx = 0, dy = 0;  // where the fill goes on the composite
    if (hasRing && shadow) {
        under = TTF_RenderUTF8_Blended(face, text.c_str(), SdlGeometryBatch::ToSdl(ring));
    } else if (hasRing) {
        TTF_Font* outline = _font.Face(bucket, bold, true);
        under = outline
                    ? TTF_RenderUTF8_Blended(outline, text.c_str(), SdlGeometryBatch::ToSdl(ring))
                    : nullptr;
        // The outline reaches this far beyond the fill on each side, so the fill moves in by as
        // much to sit centred in its ring.
        dx = dy = TtfFont::OutlinePixels(bucket);
    }
    // A 32 pixel bucket drops its shadow by 2 pixels; a 12 pixel one would get 0 and is raised to
    // 1.
    const int offset = shadow ? std::max(1, TtfFont::BucketPixels(bucket) / 16) : 0;
    // The composite must hold both layers. A fill 100 wide needs 104 with a ring of 2, or 102 with
    // a shadow offset by 2.
    const int w = std::max(fill->w + 2 * dx, under ? under->w + offset : 0);
    const int h = std::max(fill->h + 2 * dy, under ? under->h + offset : 0);
    SDL_Surface* composite = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (composite) {
        SDL_FillRect(composite, nullptr, 0);
        if (under) {
            // Copied without blending: blending onto the cleared surface would multiply the soft
            // edges by their alpha, and they would darken when the texture is blended again on
            // screen.
            SDL_SetSurfaceBlendMode(under, SDL_BLENDMODE_NONE);
            SDL_Rect at{offset, offset, under->w, under->h};
            SDL_BlitSurface(under, nullptr, composite, &at);
        }
        // Over a ring or shadow the fill must blend, or its transparent pixels would erase what
        // lies beneath.
        SDL_SetSurfaceBlendMode(fill, under ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_Rect at{dx, dy, fill->w, fill->h};
        SDL_BlitSurface(fill, nullptr, composite, &at);
        label.texture = SDL_CreateTextureFromSurface(_renderer, composite);
        if (label.texture) {
            SDL_SetTextureBlendMode(label.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(label.texture, SDL_ScaleModeLinear);
        }
        label.width = w;
        label.height = h;
        label.textLeft = static_cast<float>(dx);
        label.textTop = static_cast<float>(dy);
        label.textWidth = static_cast<float>(fill->w);
        // The label takes over the composite, the source for Sized, so it is not freed here with
        // the other surfaces.
        label.pixels = composite;
    }
    if (under) SDL_FreeSurface(under);
    SDL_FreeSurface(fill);
    return label;
}

void SdlLabelCache::EndFrame() {
    ++_frame;
    // Because of this interval a label can outlast KEEP_FRAMES by up to 29 frames.
    if (_frame % 30 != 0) return;  // a sweep now and then is enough
    for (auto it = _labels.begin(); it != _labels.end();) {
        if (_frame - it->second.lastUsed > KEEP_FRAMES) {
            Free(it->second);
            it = _labels.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zarvel
