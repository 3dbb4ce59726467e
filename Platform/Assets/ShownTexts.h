#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zarvel {

// The player-visible texts (fields marked Shown) that data files held as they were read, with
// the file of each: what --check-assets holds against the translations. Collected only while a
// check asks for it (Collect), so a game's loads keep nothing.
class ShownTexts {
public:
    struct Seen {
        std::string file;
        std::string text;
    };
    static void Collect();  // in the current engine, from now on
    static void Note(const std::string& file, const std::string& text);
    // What the current engine collected, in reading order.
    static std::vector<Seen> Take();

    std::vector<Seen> seen;
    bool on = false;
};

}  // namespace zarvel
