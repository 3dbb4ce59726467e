/*
 * Picks the font that layout measures with: the current engine's own slot if filled, otherwise one
 * shared fixed-advance font.
 */
#include "Platform/Render/FontService.h"

#include "Platform/Core/Engine.h"

namespace zarvel {

float FixedAdvanceFont::MeasureWidth(std::string_view text, float pixelSize, bool) const {
    int codePoints = 0;
    // UTF-8 continuation bytes look like 10xxxxxx. A two-byte letter counts once, so at advance
    // 0.5 and size 20 it measures 10.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++codePoints;  // count lead bytes only
    return static_cast<float>(codePoints) * _advance * pixelSize;
}

namespace {
struct FontSlot {
    std::unique_ptr<FontService> font;
};
}  // namespace

namespace Fonts {
const FontService& Current() {
    static const FixedAdvanceFont fallback;  // immutable, so sharing it across engines is safe
    Engine* engine = Engine::TryCurrent();
    if (!engine) return fallback;
    FontSlot* slot = engine->FindService<FontSlot>();
    if (slot && slot->font) return *slot->font;
    return fallback;
}

// Takes ownership and destroys the font it replaces, so don't keep a reference from Current()
// across this call.
void Install(std::unique_ptr<FontService> font) {
    Engine::Current().Service<FontSlot>().font = std::move(font);
}
}  // namespace Fonts

}  // namespace zarvel
