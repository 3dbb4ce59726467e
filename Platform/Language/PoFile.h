#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Result.h"

namespace zarvel {

// A translation catalogue in gettext's .po form, as translators' tools write it: entries of
// msgctxt (optional), msgid and msgstr, each a run of quoted strings with C escapes that join
// into one text, comments ("#" lines) kept with their entry. The header (empty msgid) is read
// and kept apart. Plural forms are not used by the game and are refused. Any fault is one
// error naming the file and the line, and nothing of the file is kept.
struct PoEntry {
    std::string context;  // msgctxt; empty when none
    std::string id;       // msgid: the source text
    std::string text;     // msgstr: the translation; empty when not translated yet
    bool fuzzy = false;   // "#, fuzzy": a guess a translator has not checked, not used
    int line = 0;         // the line of its msgid
    // What the game shows: a checked, non-empty translation.
    bool Translated() const { return !fuzzy && !text.empty(); }
};

struct PoFile {
    std::string header;  // the msgstr of the empty msgid
    std::vector<PoEntry> entries;

    // `name` is the file as messages name it; a failure is one error "<name>:<line>: <what>".
    static zarvel::Result<PoFile> Parse(std::string_view text, const std::string& name);
    static zarvel::Result<PoFile> Read(const std::string& path);
};

}  // namespace zarvel
