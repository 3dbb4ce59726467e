/*
 * Chooses between a label's own text and its cached translation.
 */
#include "Platform/Language/ShownText.h"

#include "Platform/Language/Localization.h"

namespace zarvel {

const std::string& ShownText::Of(const std::string& text) const {
    const uint64_t version = Localization::ActiveVersion();
    if (version == 0) return text;
    // Version 0 has already returned, so a fresh object's _cacheVersion of 0 cannot match and its
    // empty cache is never served.
    if (_cacheVersion == version && _cacheSource == text) return _cache;
    _cache = _made && _madeSource == text ? _made->Shown() : Localization::Translate(text);
    _cacheSource = text;
    _cacheVersion = version;
    return _cache;
}

void ShownText::Set(std::string& text, LocalText value) {
    text = value.Source();
    _madeSource = text;
    _made = std::make_shared<const LocalText>(std::move(value));
}

}  // namespace zarvel
