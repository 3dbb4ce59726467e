#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

struct PoFile;

// The running language of the texts a player sees (gettext's model): the source language's text
// is the key, a catalogue per other language gives its translation, and a text without one
// shows as it is. A per-engine service; the source language is the default, in which nothing
// is looked up at all. Log lines, preference keys and saves never go through it.
namespace Localization {
inline constexpr const char* SOURCE_LANGUAGE = "zh-CN";

// Replaces the catalogue of a language (translated entries only; fuzzy ones are not used).
void AddCatalog(const std::string& language, const PoFile& file);
bool HasCatalog(std::string_view language);
// False, and nothing changes, for a language that is neither the source nor catalogued.
bool SetLanguage(std::string_view language);
const std::string& Language();
bool IsSource();
// Changes with every switch of language or catalogue, so labels know to look again.
uint64_t Version();
// Version() while a language other than the source runs, 0 in the source language: one look
// for the labels of every frame.
uint64_t ActiveVersion();

// The text in the running language.
const std::string& Translate(const std::string& source);
// The translation in a language's catalogue, or null.
const std::string* Find(std::string_view language, const std::string& source);

// Whether a text holds Chinese characters: one without any reads the same in every language
// (numbers, "1×", marks) and needs no translation.
bool NeedsTranslation(std::string_view text);
// The placeholders of a composite format string ("{0}", "{1:N0}"), sorted; "{{" and "}}" are
// not placeholders.
std::vector<std::string> Placeholders(std::string_view format);
}  // namespace Localization

// A player-visible text written in code, in the source language. Each one is listed for
// --check-assets (which reports those without a translation), so define them at namespace or
// class scope, never inside a function.
class TextKey {
public:
    // Where it is defined comes from the builtins (clang's library has no std::source_location
    // yet).
    explicit TextKey(const char* source, const char* file = __builtin_FILE(),
                     unsigned line = __builtin_LINE());
    const char* c_str() const { return _source; }
    std::string_view view() const { return _source; }
    std::string str() const { return _source; }
    friend bool operator==(const std::string& text, const TextKey& key) {
        return text == key.view();
    }
    struct Defined {
        const char* source;
        std::string file;  // the source file, from the project's top directory
        unsigned line;
    };
    // Every TextKey of the program.
    static const std::vector<Defined>& All();

private:
    const char* _source;
};

}  // namespace zarvel
