#include "App/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include <utility>
#include <vector>
#include "Game/RandomMap/RandomMapBattle.h"
#include "Platform/Input/InputScript.h"
#include "Platform/Text/Echo.h"

namespace {
// Bounds that keep the frame count of a run a whole number a 64-bit counter holds, and a step
// the float clock can add (a step that rounds to zero or to a subnormal float would never end).
constexpr double MAX_SECONDS = InputScript::MAX_SECONDS;
constexpr float MIN_FIXED_DT = 1e-6f;
constexpr float MAX_FIXED_DT = 1.0f;

bool ParseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// "1280x720": two whole numbers of pixels from 1 to 16384.
bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto whole = [](std::string_view part, int& out) {
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return ec == std::errc() && ptr == part.data() + part.size() && out >= 1 && out <= 16384;
    };
    const std::string_view all(text);
    return whole(all.substr(0, x), width) && whole(all.substr(x + 1), height);
}

bool ParseSeed(const std::string& text, uint32_t& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}
}  // namespace

std::string UsageText() {
    return "Usage: zarvel [options]\n"
           "       zarvel --check-assets [--assets-dir DIR]\n"
           "  --headless            run without a window (simulation, tests)\n"
           "  --scene NAME|FILE     scene to start: a name under assets/Scenes or a "
           ".scene.json file\n"
           "                        (default: the main menu, MainMenu)\n"
           "  --seconds S           seconds to run, 0 to 1e9 (headless: default 10, or 3600\n"
           "                        with --until-end; window: of real time, default until\n"
           "                        closed)\n"
           "  --random-map CHOICES  a battle on a map made from CHOICES, such as\n"
           "                        size=medium,factions=3,difficulty=normal,map-seed=42\n"
           "                        (size small|medium|large, factions 1-5, difficulty\n"
           "                        easy|normal|hard, map-seed 0-4294967295; each optional)\n"
           "  --until-end           headless: stop when the game is won or lost and print\n"
           "                        'victory at T s', 'defeat at T s' or 'undecided after T s'\n"
           "  --fixed-dt DT         seconds per frame, 0.000001 to 1 (default 1/60)\n"
           "  --seed N              seed of the random numbers (default 1)\n"
           "  --size WxH            window size, or the headless screen in pixels (default "
           "1280x720)\n"
           "  --dump-frame FILE     headless: write the last frame's draw list as JSON\n"
           "  --frames N            stop after N frames (headless: instead of --seconds)\n"
           "  --screenshot FILE     write a PNG of the last frame (default: after 1 frame);\n"
           "                        draws offscreen when there is no display\n"
           "  --data-dir DIR        where preferences, saves and the log are kept\n"
           "  --assets-dir DIR      where the game's data files are\n"
           "  --input-script FILE   play the timed input of FILE (docs/input-script.md)\n"
           "  --record FILE         write the session's input and frame times to FILE, to "
           "replay it\n"
           "  --verbose             show information lines on the console too\n"
           "  --check-assets        load every data file of the assets directory, print every\n"
           "                        problem; exit 1 when there is an error\n"
           "  --summary             headless: print each faction's tiles and troops at the end\n"
           "  --summary-json FILE   headless: write the summary and every tile as JSON\n"
           "  --ai-player           the computer plays the player's faction too\n"
           "  --ai-player=human[,interval=S][,reaction=S][,operations=N]\n"
           "                        ... at a person's pace, through the touch input\n"
           "                        (defaults 1.2 s, 0.5 s, 3); =machine: as --ai-player\n"
           "  --speed N             game speed 1, 2 or 3: steps of the battle per drawn frame\n"
           "  --palette NAME        faction colours: standard or safe (colour-blind safe)\n"
           "  --help                this text\n"
           "  --version             the version\n"
           "An output FILE of '-' is standard output (one at most, not with --summary or\n"
           "--until-end); a FIFO or device is written in place, a link to the file it names.\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    AppOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = "option " + EchoValue(a) + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--until-end") {
            o.untilEnd = true;
        } else if (a == "--summary") {
            o.summary = true;
        } else if (a == "--ai-player" || a == "--ai-player=machine") {
            o.aiPlayer = true;
            o.humanPlayer.reset();
        } else if (a.starts_with("--ai-player=")) {
            HumanPlayerLimits limits;
            std::string why;
            if (!ParseHumanPlayerSpec(a.substr(12), limits, why)) {
                r.error = "option --ai-player=" + EchoValue(a.substr(12)) + ": " + why;
                return r;
            }
            o.aiPlayer = true;
            o.humanPlayer = limits;
        } else if (a == "--summary-json") {
            if (!value(o.summaryJson)) return r;
            if (o.summaryJson.empty()) {
                r.error = "option --summary-json needs a file name";
                return r;
            }
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--check-assets") {
            o.checkAssets = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return r;
            if (o.scene.empty()) {
                r.error = "option --scene needs a scene name or file";
                return r;
            }
        } else if (a == "--random-map") {
            if (!value(v)) return r;
            RandomMapSettings settings;
            std::string why;
            if (!ParseRandomMapChoices(v, settings, why)) {
                r.error = "option --random-map: " + why;
                return r;
            }
            o.randomMap = settings;
        } else if (a == "--frames") {
            if (!value(v)) return r;
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), o.frames);
            if (ec != std::errc() || ptr != v.data() + v.size() || o.frames < 1) {
                r.error = "option --frames needs a whole number of at least 1, not '" +
                          EchoValue(v) + "'";
                return r;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return r;
            if (o.screenshot.empty()) {
                r.error = "option --screenshot needs a file name";
                return r;
            }
        } else if (a == "--dump-frame") {
            if (!value(o.dumpFrame)) return r;
            if (o.dumpFrame.empty()) {
                r.error = "option --dump-frame needs a file name";
                return r;
            }
        } else if (a == "--size") {
            if (!value(v)) return r;
            if (!ParseSize(v, o.screenWidth, o.screenHeight)) {
                r.error =
                    "option --size needs WIDTHxHEIGHT in pixels (1 to 16384), such as "
                    "1280x720, not '" +
                    EchoValue(v) + "'";
                return r;
            }
        } else if (a == "--data-dir" || a == "--assets-dir") {
            std::string& dir = a == "--data-dir" ? o.dataDir : o.assetsDir;
            if (!value(dir)) return r;
            // An empty value is a script's unset variable, not a wish for the default.
            if (dir.empty()) {
                r.error = "option " + a + " needs a directory, not an empty name";
                return r;
            }
        } else if (a == "--input-script" || a == "--record") {
            std::string& target = a == "--record" ? o.record : o.inputScript;
            if (!value(target)) return r;
            if (target.empty()) {
                r.error = "option " + a + " needs a file";
                return r;
            }
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            double s = 0;
            if (!ParseDouble(v, s) || s < 0 || s > MAX_SECONDS) {
                r.error = "option --seconds needs a number of seconds from 0 to 1000000000, not '" +
                          EchoValue(v) + "'";
                return r;
            }
            o.seconds = s;
        } else if (a == "--fixed-dt") {
            if (!value(v)) return r;
            double dt = 0;
            // Checked as the float the clock will use, not as the double that was typed.
            const bool parsed = ParseDouble(v, dt) && dt > 0 && dt <= MAX_FIXED_DT;
            const float narrowed = parsed ? static_cast<float>(dt) : 0.0f;
            if (!parsed || narrowed < MIN_FIXED_DT || narrowed > MAX_FIXED_DT) {
                r.error = "option --fixed-dt needs seconds per frame from 0.000001 to 1, not '" +
                          EchoValue(v) + "'";
                return r;
            }
            o.fixedDt = narrowed;
        } else if (a == "--speed") {
            if (!value(v)) return r;
            if (v != "1" && v != "2" && v != "3") {
                r.error = "option --speed needs 1, 2 or 3, not '" + v + "'";
                return r;
            }
            o.speed = v[0] - '0';
            o.speedGiven = true;
        } else if (a == "--palette") {
            if (!value(v)) return r;
            if (v != "standard" && v != "safe") {
                r.error = "option --palette needs standard or safe, not '" + v + "'";
                return r;
            }
            o.palette = v;
            o.paletteGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            if (!ParseSeed(v, o.seed)) {
                r.error = "option --seed needs a whole number from 0 to 4294967295, not '" +
                          EchoValue(v) + "'";
                return r;
            }
            o.seedGiven = true;
        } else {
            r.error = "unknown option '" + EchoValue(a) + "' (see --help)";
            return r;
        }
    }
    if (o.headless && !o.screenshot.empty()) {
        r.error = "--screenshot draws a window; leave out --headless";
        return r;
    }
    // An output named "-" goes to standard output: one at most, and not beside the lines that
    // print there.
    std::vector<std::string> toStandardOutput;
    for (const auto& [option, file] :
         {std::pair{"--summary-json", &o.summaryJson}, std::pair{"--dump-frame", &o.dumpFrame},
          std::pair{"--record", &o.record}, std::pair{"--screenshot", &o.screenshot}})
        if (*file == "-") toStandardOutput.push_back(option);
    if (toStandardOutput.size() > 1) {
        r.error = "only one output can go to standard output ('-'), not both " +
                  toStandardOutput[0] + " and " + toStandardOutput[1];
    } else if (toStandardOutput.size() == 1 && (o.summary || o.untilEnd)) {
        r.error = toStandardOutput[0] + " - would write to standard output, where " +
                  (o.summary ? "--summary" : "--until-end") + " prints; give it a file";
    }
    if (!r.error.empty()) return r;
    if (o.randomMap) {
        if (!o.scene.empty())
            r.error = "--random-map makes its own scene; leave out --scene";
        else
            o.scene = RandomMapBattle::SCENE_NAME;
    }
    return r;
}
