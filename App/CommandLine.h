#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the command line asks for.
struct AppOptions {
    bool headless = false;
    std::string scene;              // a scene name or a .scene.json file; empty: the default
    std::optional<double> seconds;  // headless: how long to run; empty: the default
    float fixedDt = 1.0f / 60.0f;
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;     // empty: the default data directory
    std::string assetsDir;   // empty: the built-in assets directory
    std::string dumpFrame;   // headless: write the last frame's draw list here (JSON)
    int screenWidth = 1280;  // --size WxH: the screen the frame is drawn for
    int screenHeight = 720;
    bool verbose = false;
    bool checkAssets = false;  // check every data file under the assets directory and exit
    bool help = false;
    bool version = false;
};

struct ParseResult {
    AppOptions options;
    std::string error;  // empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
