/*
 * Holds the translation catalogs and the running language, and keeps a register of the text keys
 * defined in code. The language state is a service of the current engine; the lookups go through
 * Find and fall back to the source text when there is no engine or state. Changes to catalogs or
 * language raise a version number, by which a caller can tell that text it has built is out of
 * date. NeedsTranslation and Placeholders are plain text checks that use none of this state.
 */
#include "Platform/Language/Localization.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "Platform/Core/Engine.h"
#include "Platform/Language/PoFile.h"

namespace zarvel {

namespace {
using Catalog = std::unordered_map<std::string, std::string>;

struct LanguageState {
    // current points into this map, whose elements keep their address when others are added.
    // std::less<> allows lookup by string_view without building a string.
    std::map<std::string, Catalog, std::less<>> catalogs;
    std::string language = Localization::SOURCE_LANGUAGE;
    const Catalog* current = nullptr;  // null: the source language
    uint64_t version = 1;
};

LanguageState* Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindService<LanguageState>() : nullptr;
}

const std::string& SourceName() {
    // A static string, so that Language can return a reference even without an engine.
    static const std::string name = Localization::SOURCE_LANGUAGE;
    return name;
}
}  // namespace

namespace Localization {
void AddCatalog(const std::string& language, const PoFile& file) {
    LanguageState& s = Engine::Current().Service<LanguageState>();
    Catalog catalog;
    // Entries with a context are left out, and of two with the same id the later one wins.
    for (const PoEntry& e : file.entries)
        if (e.Translated() && e.context.empty()) catalog[e.id] = e.text;
    // Replaces the whole catalog, not merging it. References that Translate or Find gave out from
    // the old one are no longer valid.
    s.catalogs[language] = std::move(catalog);
    if (s.language == language) s.current = &s.catalogs[language];
    ++s.version;
}

bool HasCatalog(std::string_view language) {
    const LanguageState* s = zarvel::Find();
    return s && s->catalogs.find(language) != s->catalogs.end();
}

// An unknown language returns false and leaves the running one in place. Choosing the running
// language again does not raise the version, so nothing is redrawn for it.
bool SetLanguage(std::string_view language) {
    if (language == SOURCE_LANGUAGE) {
        // Qualified because the two-parameter Find of this namespace would hide the outer one.
        if (LanguageState* s = zarvel::Find(); s && s->current) {
            s->language = SOURCE_LANGUAGE;
            s->current = nullptr;
            ++s->version;
        }
        return true;
    }
    LanguageState* s = zarvel::Find();
    if (!s) return false;
    auto it = s->catalogs.find(language);
    if (it == s->catalogs.end()) return false;
    if (s->current != &it->second) {
        s->language = std::string(language);
        s->current = &it->second;
        ++s->version;
    }
    return true;
}

const std::string& Language() {
    const LanguageState* s = zarvel::Find();
    return s ? s->language : SourceName();
}

bool IsSource() {
    const LanguageState* s = zarvel::Find();
    return !s || !s->current;
}

uint64_t Version() {
    const LanguageState* s = zarvel::Find();
    return s ? s->version : 0;
}

// Stays 0 while the source language runs. From the start value 1, adding a catalog gives 2 and
// switching to it 3, returned here; switching back makes Version 4 and this 0.
uint64_t ActiveVersion() {
    const LanguageState* s = zarvel::Find();
    return s && s->current ? s->version : 0;
}

// May return its own argument, so don't keep the reference when passing a temporary.
const std::string& Translate(const std::string& source) {
    const LanguageState* s = zarvel::Find();
    if (!s || !s->current) return source;
    auto it = s->current->find(source);
    return it == s->current->end() ? source : it->second;
}

const std::string* Find(std::string_view language, const std::string& source) {
    const LanguageState* s = zarvel::Find();
    if (!s) return nullptr;
    auto c = s->catalogs.find(language);
    if (c == s->catalogs.end()) return nullptr;
    auto it = c->second.find(source);
    return it == c->second.end() ? nullptr : &it->second;
}
}  // namespace Localization

namespace {
std::vector<TextKey::Defined>& AllTextKeys() {
    // Created on first use, so TextKey objects that are globals in other source files can register
    // whatever the order of initialization.
    static std::vector<TextKey::Defined> keys;
    return keys;
}

// "/home/me/zarvel/Game/Shop/ShopPanel.cpp" -> "Game/Shop/ShopPanel.cpp".
std::string FromTop(std::string_view path) {
    size_t best = std::string_view::npos;
    // Takes the earliest match: "/a/Game/App/x.cpp" gives "Game/App/x.cpp", not "App/x.cpp".
    // Without a match the path stays whole.
    for (std::string_view top : {"/Game/", "/Platform/", "/App/", "/tests/"})
        if (size_t at = path.find(top); at != std::string_view::npos) best = std::min(best, at);
    return std::string(best == std::string_view::npos ? path : path.substr(best + 1));
}
}  // namespace

TextKey::TextKey(const char* source, const char* file, unsigned line) : _source(source) {
    AllTextKeys().push_back({source, FromTop(file ? file : ""), line});
}

const std::vector<TextKey::Defined>& TextKey::All() {
    return AllTextKeys();
}

namespace Localization {
bool NeedsTranslation(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Only three-byte UTF-8 sequences can hold the ranges below. Continuation bytes fail this
        // test too, so the loop need not skip them; a sequence cut off at the end is ignored.
        if ((c & 0xF0) != 0xE0 || i + 2 >= text.size()) continue;
        const char32_t cp = ((c & 0x0Fu) << 12) |
                            ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
        // These are the CJK ideograph ranges. E4 B8 AD decodes to 0x4E2D and counts; kana such as
        // 0x3042 alone does not.
        if ((cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF)) return true;
    }
    return false;
}

std::vector<std::string> Placeholders(std::string_view format) {
    std::vector<std::string> found;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            // A doubled brace is an escaped literal: "{{x}} {0}" yields only "{0}".
            if (i + 1 < format.size() && format[i + 1] == '{') {
                ++i;
                continue;
            }
            const size_t end = format.find('}', i);
            if (end == std::string_view::npos) break;
            found.emplace_back(format.substr(i, end - i + 1));
            i = end;
        }
    }
    // Sorted so that two texts with the same placeholders in a different order compare equal.
    // Repeats are kept.
    std::sort(found.begin(), found.end());
    return found;
}
}  // namespace Localization

}  // namespace zarvel
