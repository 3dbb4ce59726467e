#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Language/LocalText.h"

namespace zarvel {

// What a label shows of its source-language text, in the running language. In the source
// language that is the text itself (nothing is looked up or copied); otherwise the translation
// is made once per change of the text or of the language. A text set from a LocalText is
// translated from its format and arguments while the label still holds that text.
class ShownText {
public:
    const std::string& Of(const std::string& text) const;
    void Set(std::string& text, LocalText value);

private:
    std::shared_ptr<const LocalText> _made;  // shared: labels are copied from templates
    std::string _madeSource;                 // the source text it gave
    mutable std::string _cache;
    mutable std::string _cacheSource;
    mutable uint64_t _cacheVersion = 0;
};

}  // namespace zarvel
