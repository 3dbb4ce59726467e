#include "App/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {
bool ParseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto whole = [](std::string_view t, int& out) {
        auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        return ec == std::errc() && ptr == t.data() + t.size() && out >= 64 && out <= 8192;
    };
    return whole(std::string_view(text).substr(0, x), width) &&
           whole(std::string_view(text).substr(x + 1), height);
}

bool ParseSeed(const std::string& text, uint32_t& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}
}  // namespace

std::string UsageText() {
    return "Usage: zarvel [options]\n"
           "  --headless            run without a window (simulation, tests)\n"
           "  --scene NAME|FILE     scene to start: a name under assets/Scenes or a "
           ".scene.json file\n"
           "  --seconds S           headless: seconds of game time to run (default 10)\n"
           "  --fixed-dt DT         seconds per frame (default 1/60)\n"
           "  --seed N              seed of the random numbers (default 1)\n"
           "  --data-dir DIR        where preferences, saves and the log are kept\n"
           "  --assets-dir DIR      where the game's data files are\n"
           "  --size WxH            window size in points (default 1280x720)\n"
           "  --frames N            stop after N frames (headless: instead of --seconds)\n"
           "  --screenshot FILE     write a PNG of the last frame (default: after 1 frame); "
           "draws offscreen when there is no display\n"
           "  --verbose             show information lines on the console too\n"
           "  --help                this text\n"
           "  --version             the version\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    AppOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = "option " + a + " needs a value";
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
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return r;
            if (o.scene.empty()) {
                r.error = "option --scene needs a scene name or file";
                return r;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
        } else if (a == "--assets-dir") {
            if (!value(o.assetsDir)) return r;
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            double s = 0;
            if (!ParseDouble(v, s) || s < 0) {
                r.error =
                    "option --seconds needs a number of seconds of at least 0, not '" + v + "'";
                return r;
            }
            o.seconds = s;
        } else if (a == "--fixed-dt") {
            if (!value(v)) return r;
            double dt = 0;
            if (!ParseDouble(v, dt) || dt <= 0 || dt > 1) {
                r.error = "option --fixed-dt needs seconds per frame above 0 and at most 1, not '" +
                          v + "'";
                return r;
            }
            o.fixedDt = static_cast<float>(dt);
        } else if (a == "--size") {
            if (!value(v)) return r;
            if (!ParseSize(v, o.width, o.height)) {
                r.error = "option --size needs WIDTHxHEIGHT, each 64 to 8192, not '" + v + "'";
                return r;
            }
        } else if (a == "--frames") {
            if (!value(v)) return r;
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), o.frames);
            if (ec != std::errc() || ptr != v.data() + v.size() || o.frames < 1) {
                r.error = "option --frames needs a whole number of at least 1, not '" + v + "'";
                return r;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return r;
            if (o.screenshot.empty()) {
                r.error = "option --screenshot needs a file name";
                return r;
            }
        } else if (a == "--seed") {
            if (!value(v)) return r;
            if (!ParseSeed(v, o.seed)) {
                r.error =
                    "option --seed needs a whole number from 0 to 4294967295, not '" + v + "'";
                return r;
            }
            o.seedGiven = true;
        } else {
            r.error = "unknown option '" + a + "' (see --help)";
            return r;
        }
    }
    if (o.headless && !o.screenshot.empty())
        r.error = "--screenshot draws a window; leave out --headless";
    return r;
}
