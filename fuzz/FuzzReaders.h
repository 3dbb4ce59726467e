#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

// The readers of files a player or designer hands the game, each fed one input as if it were
// the whole file: the libFuzzer targets in this folder call them, and the test suite replays the
// checked-in corpus through them under the sanitizers. A reader may answer with errors; it must
// never crash, hang or leak.
class FuzzReaders {
public:
    // "scene", "prefab", "asset", "prefs", "input" (input scripts), "save" (battle saves), "po"
    // (translation catalogues).
    static const std::vector<std::string>& Names();
    // False for an unknown reader name.
    static bool Run(std::string_view reader, std::string_view input);
};

}  // namespace zarvel
