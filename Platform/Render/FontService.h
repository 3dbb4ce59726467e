#pragma once

#include <memory>
#include <string_view>

namespace zarvel {

// Measures text for layout. The window's backend installs the real font (so a headless frame
// dump lays out like the window when the font is installed); tests use the fixed-advance font,
// so layouts are exact. Text passed here is plain: rich-text tags are stripped by the caller.
class FontService {
public:
    virtual ~FontService() = default;
    // Width in pixels of one line of UTF-8 text at a pixel size, with the face that draws it
    // (bold advances are wider than regular ones).
    virtual float MeasureWidth(std::string_view text, float pixelSize, bool bold) const = 0;
    float MeasureWidth(std::string_view text, float pixelSize) const {
        return MeasureWidth(text, pixelSize, false);
    }
    // Distance between two baselines at a pixel size.
    virtual float LineHeight(float pixelSize) const = 0;
};

// Every code point advances by `advance` × the pixel size; lines are `lineHeight` × the size.
class FixedAdvanceFont final : public FontService {
public:
    explicit FixedAdvanceFont(float advance = 0.5f, float lineHeight = 1.25f)
        : _advance(advance), _lineHeight(lineHeight) {}
    using FontService::MeasureWidth;
    // Bold or not, the same advances.
    float MeasureWidth(std::string_view text, float pixelSize, bool bold) const override;
    float LineHeight(float pixelSize) const override { return _lineHeight * pixelSize; }

private:
    float _advance;
    float _lineHeight;
};

namespace Fonts {
// The current engine's font; the fixed-advance font until a backend installs another.
const FontService& Current();
void Install(std::unique_ptr<FontService> font);
}  // namespace Fonts

}  // namespace zarvel
