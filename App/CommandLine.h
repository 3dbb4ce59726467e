#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "App/HumanPlayer.h"
#include "Game/RandomMap/RandomMapSettings.h"
#include "Platform/Core/Result.h"

namespace zarvel {

// What the command line asks for.
struct AppOptions {
    bool headless = false;
    std::string scene;  // a scene name or a .scene.json file; empty: the main menu
    // --random-map: a battle on a map made from these settings (the scene "RandomMap").
    std::optional<RandomMapSettings> randomMap;
    std::optional<double> seconds;  // headless: how long to run; empty: the default
    float fixedDt = 1.0f / 60.0f;
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;     // empty: the default data directory
    std::string assetsDir;   // empty: the built-in assets directory
    std::string dumpFrame;   // headless: write the last frame's draw list here (JSON)
    int screenWidth = 1280;  // --size WxH: the screen the frame is drawn for
    int screenHeight = 720;
    int64_t frames = 0;       // stop after N frames; 0: until the window closes (or --seconds)
    std::string screenshot;   // window: write a PNG of the last frame here
    std::string inputScript;  // timed input to play (docs/input-script.md); empty: none
    std::string record;       // where to write the session's input and frame steps; empty: none
    bool verbose = false;
    bool checkAssets = false;  // check every data file under the assets directory and exit
    bool untilEnd = false;     // headless: stop when the game is decided
    bool summary = false;      // headless: print the factions' standing at the end
    std::string summaryJson;   // headless: write the summary and every tile to this file
    bool aiPlayer = false;     // the computer plays the player's faction (either model)
    std::optional<HumanPlayerLimits> humanPlayer;  // --ai-player=human: at a person's pace
    int speed = 1;                                 // simulation steps per drawn frame: 1, 2 or 3
    bool speedGiven = false;           // --speed was given: it wins over the stored setting
    bool paletteGiven = false;         // likewise --palette
    std::string palette = "standard";  // faction colours: "standard" or "safe" (colour-blind)
    std::string language;              // --lang "zh-CN" or "en"; empty: the stored setting
    bool help = false;
    bool version = false;
};

// One option of the command line. The parser, --help, the manual page's OPTIONS section and
// every message about a bad option are made from the table of these (CommandLineOptions()).
struct CommandLineOption {
    enum class Form {
        Switch,    // --name
        Value,     // --name VALUE
        Attached,  // --name=VALUE
    };
    // Takes the value (empty for a switch) into the options. False: the option does not take
    // it; `why` says why when the value's own reader knows, else the message is made of `needs`.
    using Handler = bool (*)(AppOptions& options, const std::string& value, std::string& why);

    std::string_view name{};   // "--seed"
    std::string_view alias{};  // another spelling, such as "-h"; empty: none
    Form form = Form::Switch;
    std::string_view argument{};             // the value's name in --help ("N", "FILE")
    std::vector<std::string_view> values{};  // a choice: the values taken, shown in the manual
    std::string_view needs{};                // "option --seed needs NEEDS, not 'x'"
    bool nonEmpty = false;                   // an empty value gets "option NAME needs NEEDS"
    std::string_view help{};                 // --help's text; '\n' starts the next line
    std::string_view manual{};               // the manual page's paragraph (roff)
    Handler handle = nullptr;
};

// In the order --help and the manual page list them.
const std::vector<CommandLineOption>& CommandLineOptions();

Result<AppOptions> ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
// The OPTIONS section of docs/zarvel.6, after its ".SH OPTIONS" line.
std::string ManualOptionsText();

}  // namespace zarvel
