/*
 * Turns the program's arguments into AppOptions, and builds the --help text and the manual page's
 * option paragraphs from the same table. CommandLineOptions() holds that table; an entry carries
 * its texts, its rules for a value and a handler that stores the value. ParseCommandLine() walks
 * the arguments from left to right, finds the entry with Find(), applies the entry's general
 * checks and then calls its handler. Rules that involve several options are checked after the last
 * argument, so the order in which they were typed does not matter. The first problem ends the
 * parse with a message and no options.
 */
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

namespace zarvel {

namespace {
using Form = CommandLineOption::Form;

// Bounds that keep the frame count of a run a whole number a 64-bit counter holds, and a step
// the float clock can add (a step that rounds to zero or to a subnormal float would never end).
constexpr double MAX_SECONDS = InputScript::MAX_SECONDS;
constexpr float MIN_FIXED_DT = 1e-6f;
constexpr float MAX_FIXED_DT = 1.0f;

// --help's column where the texts begin.
constexpr size_t HELP_COLUMN = 24;

// Takes the text only when strtod() consumes all of it: for "1.5s" the end pointer stops at the
// 's' and the result is false. The isfinite() test turns away "nan", "inf" and numbers too large
// for a double. Range checks are left to the caller, and out may already be changed when the
// result is false.
bool ParseDouble(const std::string& text, double& out) {
    // For an empty text strtod() consumes nothing, so end would equal the end of the text and the
    // test below would pass with 0.
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// "1280x720": two whole numbers of pixels from 1 to 16384.
bool ParseSize(const std::string& text, int& width, int& height) {
    // The first 'x' splits the text: for "1280x720" it is at index 4, which leaves "1280" and
    // "720".
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // from_chars() stops at the first character that is no digit, so the pointer must reach the
    // end of the part. In "1280x720x2" the second part is "720x2": it stops after 720 and is
    // refused. An empty part fails with an error code, and a negative number fails the range.
    auto whole = [](std::string_view part, int& out) {
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return ec == std::errc() && ptr == part.data() + part.size() && out >= 1 && out <= 16384;
    };
    // A view, so that cutting out the two parts copies nothing; it stays valid as long as text
    // does.
    const std::string_view all(text);
    // The width is written before the height is checked, so a false result can leave one of the
    // two changed. ParseCommandLine() then returns a failure and drops the options.
    return whole(all.substr(0, x), width) && whole(all.substr(x + 1), height);
}

// Reading into an unsigned 32-bit number makes from_chars() do the range check: 4294967295 is
// taken, 4294967296 is out of range, and "-1" fails because a minus sign is not accepted for
// unsigned types. An empty text fails too.
bool ParseSeed(const std::string& text, uint32_t& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// The member is a template argument and not a captured variable, so that each instance is a plain
// function that fits the table's Handler pointer. It cannot fail, and giving the switch twice
// changes nothing.
template <bool AppOptions::*Flag>
bool SetFlag(AppOptions& o, const std::string&, std::string&) {
    o.*Flag = true;
    return true;
}

// Stores the value as typed and accepts anything. Entries that use it rely on nonEmpty or on their
// list of values, which ParseCommandLine() checks before it calls the handler.
template <std::string AppOptions::*Field>
bool SetText(AppOptions& o, const std::string& value, std::string&) {
    o.*Field = value;
    return true;
}

// Shared by the plain --ai-player switch and by --ai-player=machine. Clearing the limits makes the
// last option win: after "--ai-player=human --ai-player" the machine model is chosen, since a set
// humanPlayer is what tells the two models apart.
bool MachinePlayer(AppOptions& o, const std::string&, std::string&) {
    o.aiPlayer = true;
    o.humanPlayer.reset();
    return true;
}

// "1, 2 or 3"
std::string OneOf(const std::vector<std::string_view>& values) {
    // The separator goes in front of each value but the first, and the last one gets " or ": with
    // two values, "standard" and "safe", the result is "standard or safe". An empty list gives an
    // empty text.
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += i + 1 == values.size() ? " or " : ", ";
        text += values[i];
    }
    return text;
}

// The entry an argument names (null: none); a --name=VALUE form hands back its value.
const CommandLineOption* Find(std::string_view arg, std::string& attached) {
    // Two entries may share a name when their forms differ. "--ai-player" equals the switch's
    // name, while "--ai-player=human" equals no name and is matched only by the attached entry.
    // For the Value form the whole argument must equal the name, so "--seed=5" finds nothing.
    for (const CommandLineOption& option : CommandLineOptions()) {
        if (option.form == Form::Attached) {
            // The size test comes first because it makes the index of the '=' valid; an argument
            // that is just the name has no character there.
            if (arg.size() > option.name.size() && arg.starts_with(option.name) &&
                arg[option.name.size()] == '=') {
                // What follows the '=' may be empty, as in "--ai-player="; the handler decides
                // whether that is acceptable.
                attached = arg.substr(option.name.size() + 1);
                return &option;
            }
        } else if (arg == option.name || (!option.alias.empty() && arg == option.alias)) {
            return &option;
        }
    }
    // The pointers returned above point into the static table, so they stay valid for the rest of
    // the run.
    return nullptr;
}

// Text for roff: a hyphen is a minus sign to type, not one the typesetter may hyphenate at.
std::string Roff(std::string_view text) {
    // "--until-end" becomes "\-\-until\-end". Only hyphens are escaped, so an option's name or
    // argument must not hold other characters that roff treats as commands.
    std::string out;
    for (char c : text) {
        if (c == '-') out += '\\';
        out += c;
    }
    return out;
}

// The tag of an option's paragraph: what to type in bold, the names to replace in italics,
// and the brackets of optional parts and the bars between alternatives in roman.
std::string ManualTag(const CommandLineOption& option) {
    // The result must be a single line, because .TP takes exactly the next input line as the tag.
    // There are three macro forms for the simple cases, and a text with inline font changes for
    // the rest.
    const std::string name = Roff(option.name);
    // A switch is its bold name alone. With an alias, .BR alternates bold and roman, so --help
    // gives the name in bold, a roman comma and a bold -h.
    if (option.form == Form::Switch)
        return option.alias.empty() ? ".B " + name
                                    : ".BR " + name + " \", \" " + Roff(option.alias);
    // The .BR macro joins its arguments without spaces and alternates the fonts: the name is bold,
    // the quoted space roman, the first value bold, the bar roman, the next value bold. For
    // --palette that prints as "--palette standard|safe".
    if (!option.values.empty()) {
        std::string tag = ".BR " + name + " \" \"";
        for (size_t i = 0; i < option.values.size(); ++i)
            tag += (i > 0 ? " | " : " ") + Roff(option.values[i]);
        return tag;
    }
    const std::string_view arg = option.argument;
    // True when the argument is capitals only, such as "FILE" or "N", and so is entirely a name to
    // replace. "WxH" and "NAME|FILE" mix such names with other characters and need the loop below.
    const bool placeholder = arg.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == arg.npos;
    if (option.form == Form::Value && placeholder) return ".BI " + name + " \" " + Roff(arg) + "\"";
    // For the attached form the '=' is typed as part of the option, so bold stays on after it. For
    // the others the font returns to roman before the space. The variable font must start with the
    // same state, or the first change of font would be missed or repeated.
    std::string tag = "\\fB" + name + (option.form == Form::Attached ? "=" : "\\fR ");
    char font = option.form == Form::Attached ? 'B' : 'R';
    // Writes a font change only where the wanted font differs from the current one. For "WxH" that
    // gives \fIW, \fBx and \fIH, and the line after the loop goes back to roman. Commas, '=' and
    // lower-case letters are bold, because they are typed as they stand.
    for (char c : arg) {
        const char wanted = c >= 'A' && c <= 'Z'               ? 'I'
                            : c == '[' || c == ']' || c == '|' ? 'R'
                                                               : 'B';
        if (wanted != font) tag += std::string("\\f") + wanted;
        font = wanted;
        tag += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    // Leaves the font roman for the text that follows. An argument that ends with ']' is in roman
    // already and needs nothing.
    if (font != 'R') tag += "\\fR";
    return tag;
}
}  // namespace

// The table is built on the first call and is constant after that. Its entries hold views of
// string literals, and the lambdas capture nothing, which lets them convert to the Handler
// function pointer. A new option needs an entry here and a field in AppOptions; the parser and
// both texts then pick it up.
const std::vector<CommandLineOption>& CommandLineOptions() {
    static const std::vector<CommandLineOption> table = {
        {
            .name = "--headless",
            .help = "run without a window (simulation, tests)",
            .manual = R"man(Run without a window, frame after frame with a fixed step.)man",
            .handle = SetFlag<&AppOptions::headless>,
        },
        {
            .name = "--scene",
            .form = Form::Value,
            .argument = "NAME|FILE",
            .needs = "a scene name or file",
            .nonEmpty = true,
            .help = "scene to start: a name under assets/Scenes or a .scene.json file\n"
                    "(default: the main menu, MainMenu)",
            .manual = R"man(The scene to start: a name under the assets directory's
.I Scenes
folder (such as
.B MainMenu
or
.BR Zarvel_01 )
or a
.I .scene.json
file. Default: the main menu,
.BR MainMenu .)man",
            .handle = SetText<&AppOptions::scene>,
        },
        {
            .name = "--seconds",
            .form = Form::Value,
            .argument = "S",
            .needs = "a number of seconds from 0 to 1000000000",
            .help = "seconds to run, 0 to 1e9 (headless: default 10, or 3600\n"
                    "with --until-end; window: of real time, default until\n"
                    "closed)",
            .manual =
                R"man(How many seconds to run, 0 to 1e9. Headless: seconds of frames with the fixed step (default 10;
3600 with
.BR \-\-until\-end );
in the window: seconds of real time (default: until the window is closed).)man",
            .handle =
                [](AppOptions& o, const std::string& value, std::string&) {
                    // Zero is accepted, so seconds is an optional and not a number with a special
                    // value: empty means the option was not given.
                    double s = 0;
                    if (!ParseDouble(value, s) || s < 0 || s > MAX_SECONDS) return false;
                    o.seconds = s;
                    return true;
                },
        },
        {
            .name = "--random-map",
            .form = Form::Value,
            .argument = "CHOICES",
            .help = "a battle on a map made from CHOICES, such as\n"
                    "size=medium,factions=3,difficulty=normal,map-seed=42\n"
                    "(size small|medium|large, factions 1-5, difficulty\n"
                    "easy|normal|hard, map-seed 0-4294967295; each optional)",
            .manual = R"man(A battle on a map the game makes from
.IR size = small | medium | large ,
.IR factions = 1\-5 ,
.IR difficulty = easy | normal | hard ,
.IR map\-seed = N
(comma-separated, each key optional; not with
.BR \-\-scene ).
.I map\-seed
chooses the map,
.B \-\-seed
the battle.)man",
            .handle =
                [](AppOptions& o, const std::string& value, std::string& why) {
                    // The reader of the choices knows which one is wrong, so its text goes to why
                    // and the entry has no needs. The text is copied on success too, but
                    // ParseCommandLine() looks at it only after a false result.
                    auto settings = ParseRandomMapChoices(value);
                    why = settings.ErrorText();
                    if (settings) o.randomMap = settings.Value();
                    return settings.Succeeded();
                },
        },
        {
            .name = "--until-end",
            .help = "headless: stop when the game is won or lost and print\n"
                    "'victory at T s', 'defeat at T s' or 'undecided after T s'",
            .manual =
                R"man(Headless: stop as soon as the game is won or lost and print one line on standard output,
.RB \(lq "victory at 123.4 s" \(rq,
.RB \(lq "defeat at 88.0 s" \(rq
or
.RB \(lq "undecided after 600.0 s" \(rq
(game time). The exit code is 0 in all three cases.)man",
            .handle = SetFlag<&AppOptions::untilEnd>,
        },
        {
            .name = "--fixed-dt",
            .form = Form::Value,
            .argument = "DT",
            .needs = "seconds per frame from 0.000001 to 1",
            .help = "seconds per frame, 0.000001 to 1 (default 1/60)",
            .manual = R"man(Seconds per frame, 0.000001 to 1 (default 1/60).)man",
            .handle =
                [](AppOptions& o, const std::string& value, std::string&) {
                    // The upper bound is tested on the double before the cast, since converting a
                    // value beyond the float range is undefined. A value such as 1e-50 passes this
                    // test but becomes 0 as a float, which the second test refuses.
                    double dt = 0;
                    // Checked as the float the clock will use, not as the double that was typed.
                    if (!ParseDouble(value, dt) || dt <= 0 || dt > MAX_FIXED_DT) return false;
                    // Narrowing first also lets the lower bound itself through: 0.000001 becomes
                    // the same float as MIN_FIXED_DT, whereas the typed double and the float
                    // constant need not be equal.
                    const float narrowed = static_cast<float>(dt);
                    if (narrowed < MIN_FIXED_DT || narrowed > MAX_FIXED_DT) return false;
                    o.fixedDt = narrowed;
                    return true;
                },
        },
        {
            .name = "--seed",
            .form = Form::Value,
            .argument = "N",
            .needs = "a whole number from 0 to 4294967295",
            .help = "seed of the random numbers (default 1)",
            .manual =
                R"man(Seed of the game's random numbers, 0 to 4294967295 (default 1); the same seed replays the same
battle.)man",
            .handle =
                [](AppOptions& o, const std::string& value, std::string&) {
                    if (!ParseSeed(value, o.seed)) return false;
                    // Records that the seed was typed, as the number alone cannot show it: 0 is a
                    // valid seed and also the field's initial value.
                    o.seedGiven = true;
                    return true;
                },
        },
        {
            .name = "--size",
            .form = Form::Value,
            .argument = "WxH",
            .needs = "WIDTHxHEIGHT in pixels (1 to 16384), such as 1280x720",
            .help = "window size, or the headless screen in pixels (default 1280x720)",
            .manual =
                R"man(The window's size in pixels, 1 to 16384 each way (default 1280x720); headless: the screen size
the frame is drawn for.)man",
            .handle = [](AppOptions& o, const std::string& value,
                         std::string&) { return ParseSize(value, o.screenWidth, o.screenHeight); },
        },
        {
            .name = "--dump-frame",
            .form = Form::Value,
            .argument = "FILE",
            .needs = "a file name",
            .nonEmpty = true,
            .help = "headless: write the last frame's draw list as JSON",
            .manual = R"man(At the end of the run, write what the last frame shows as JSON.)man",
            .handle = SetText<&AppOptions::dumpFrame>,
        },
        {
            .name = "--frames",
            .form = Form::Value,
            .argument = "N",
            .needs = "a whole number of at least 1",
            .help = "stop after N frames (headless: instead of --seconds)",
            .manual = R"man(Stop after N frames (headless: instead of
.BR \-\-seconds ).)man",
            .handle =
                [](AppOptions& o, const std::string& value, std::string&) {
                    // Parses straight into the 64-bit count; text after the digits and numbers out
                    // of range fail. Zero is refused because a count of 0 in AppOptions means that
                    // there is no limit.
                    auto [ptr, ec] =
                        std::from_chars(value.data(), value.data() + value.size(), o.frames);
                    return ec == std::errc() && ptr == value.data() + value.size() && o.frames >= 1;
                },
        },
        {
            .name = "--screenshot",
            .form = Form::Value,
            .argument = "FILE",
            .needs = "a file name",
            .nonEmpty = true,
            .help = "write a PNG of the last frame (default: after 1 frame);\n"
                    "draws offscreen when there is no display",
            .manual = R"man(Draw
.B \-\-frames
frames (default 1) with the fixed step and write the last one as a PNG file. Without a display
it draws offscreen. Not with
.BR \-\-headless .)man",
            .handle = SetText<&AppOptions::screenshot>,
        },
        // An empty directory or file name is a script's unset variable, not a wish for the
        // default.
        {
            .name = "--data-dir",
            .form = Form::Value,
            .argument = "DIR",
            .needs = "a directory, not an empty name",
            .nonEmpty = true,
            .help = "where preferences, saves and the log are kept",
            .manual = R"man(Where the preferences, the save file and the log are kept (see
.BR FILES ).)man",
            .handle = SetText<&AppOptions::dataDir>,
        },
        {
            .name = "--assets-dir",
            .form = Form::Value,
            .argument = "DIR",
            .needs = "a directory, not an empty name",
            .nonEmpty = true,
            .help = "where the game's data files are",
            .manual = R"man(Where the game's data files are (see
.BR "THE ASSETS DIRECTORY" ).)man",
            .handle = SetText<&AppOptions::assetsDir>,
        },
        {
            .name = "--input-script",
            .form = Form::Value,
            .argument = "FILE",
            .needs = "a file",
            .nonEmpty = true,
            .help = "play the timed input of FILE (docs/input-script.md)",
            .manual =
                R"man(Play the timed taps, presses, drags and pinches of FILE; its length sets the headless run's
unless
.B \-\-seconds
is given.)man",
            .handle = SetText<&AppOptions::inputScript>,
        },
        {
            .name = "--record",
            .form = Form::Value,
            .argument = "FILE",
            .needs = "a file",
            .nonEmpty = true,
            .help = "write the session's input and frame times to FILE, to replay it",
            .manual = R"man(Write the session's input, frame times and seed to FILE;
.BI \-\-input\-script " FILE"
replays it exactly.)man",
            .handle = SetText<&AppOptions::record>,
        },
        {
            .name = "--verbose",
            .help = "show information lines on the console too",
            .manual =
                R"man(Show information lines on the console, not only warnings and errors.)man",
            .handle = SetFlag<&AppOptions::verbose>,
        },
        {
            .name = "--check-assets",
            .help = "load every data file of the assets directory, print every\n"
                    "problem; exit 1 when there is an error",
            .manual =
                R"man(Load every data file of the assets directory (assets, prefabs, scenes), print every problem with
its file and place, and exit: 1 when there is an error, 0 otherwise (warnings are printed too).
It touches no data directory.)man",
            .handle = SetFlag<&AppOptions::checkAssets>,
        },
        {
            .name = "--summary",
            .help = "headless: print each faction's tiles and troops at the end",
            .manual = R"man(Headless: print each faction's tiles and troops at the end.)man",
            .handle = SetFlag<&AppOptions::summary>,
        },
        {
            .name = "--summary-json",
            .form = Form::Value,
            .argument = "FILE",
            .needs = "a file name",
            .nonEmpty = true,
            .help = "headless: write the summary and every tile as JSON",
            .manual = R"man(Headless: write the summary and every tile to FILE as JSON.)man",
            .handle = SetText<&AppOptions::summaryJson>,
        },
        {
            .name = "--ai-player",
            .help = "the computer plays the player's faction too",
            .manual =
                R"man(The computer plays the player's faction too, so a level plays itself (every level the run
reaches, also from the menu).
.B \-\-ai\-player=machine
is the same.)man",
            .handle = MachinePlayer,
        },
        {
            .name = "--ai-player",
            .form = Form::Attached,
            .argument = "human[,interval=S][,reaction=S][,operations=N]",
            .needs = "machine or human[,interval=S][,reaction=S][,operations=N]",
            .help = "... at a person's pace, through the touch input\n"
                    "(defaults 1.2 s, 0.5 s, 3); =machine: as --ai-player",
            .manual =
                R"man(The player's faction is played at a person's pace, through the touch input and the camera's
keys: at most one command every
.I interval
seconds (default 1.2), acting on what it saw
.I reaction
seconds ago (0.5), only on tiles on the screen, with at most
.I operations
of its operations running (3).)man",
            .handle =
                [](AppOptions& o, const std::string& value, std::string& why) {
                    // Passing this on to the switch's handler keeps both spellings the same,
                    // including the removal of limits set by an earlier --ai-player=human.
                    if (value == "machine") return MachinePlayer(o, value, why);
                    // The remaining values are read by the parser of the limits, whose error text
                    // becomes the message. The options are changed only after it has succeeded.
                    auto limits = ParseHumanPlayerSpec(value);
                    why = limits.ErrorText();
                    if (!limits) return false;
                    o.aiPlayer = true;
                    o.humanPlayer = limits.Value();
                    return true;
                },
        },
        {
            .name = "--speed",
            .form = Form::Value,
            .argument = "N",
            .needs = "1, 2 or 3",
            .help = "game speed 1, 2 or 3: steps of the battle per drawn frame",
            .manual =
                R"man(Game speed 1, 2 or 3 (default 1), as the speed button beside pause sets it: N steps of the
frame's step per drawn frame, so the battle is the same at every speed. Headless too, where
.B \-\-seconds
still counts game time.)man",
            .handle =
                [](AppOptions& o, const std::string& value, std::string&) {
                    // Comparing whole strings refuses "01", "2.0" and "+1", and guarantees that
                    // the value is one digit, so that subtracting '0' gives the speed: '3' - '0'
                    // is 3.
                    if (value != "1" && value != "2" && value != "3") return false;
                    o.speed = value[0] - '0';
                    o.speedGiven = true;
                    return true;
                },
        },
        {
            .name = "--palette",
            .form = Form::Value,
            .argument = "NAME",
            .values = {"standard", "safe"},
            .help = "faction colours: standard or safe (colour-blind safe)",
            .manual =
                R"man(The faction colours for this run: the designed ones, or the colour-blind safe palette with a
mark per faction on tiles and dashboard rows.)man",
            .handle =
                [](AppOptions& o, const std::string& value, std::string&) {
                    // No check is needed here: ParseCommandLine() has already compared the value
                    // with this entry's list. The flag is needed because "standard" is also the
                    // field's initial value.
                    o.palette = value;
                    o.paletteGiven = true;
                    return true;
                },
        },
        {
            .name = "--lang",
            .form = Form::Value,
            .argument = "CODE",
            .values = {"zh-CN", "en"},
            .help = "the language of the texts: zh-CN (中文) or en (English)",
            .manual =
                R"man(The language of the texts for this run: Chinese (the default) or English. Not stored; the
settings panel stores the player's choice.)man",
            .handle = SetText<&AppOptions::language>,
        },
        {
            .name = "--help",
            .alias = "-h",
            .help = "this text",
            .manual = R"man(Print the options and exit.)man",
            .handle = SetFlag<&AppOptions::help>,
        },
        {
            .name = "--version",
            .help = "the version",
            .manual = R"man(Print the version and exit.)man",
            .handle = SetFlag<&AppOptions::version>,
        },
    };
    return table;
}

std::string UsageText() {
    std::string text =
        "Usage: zarvel [options]\n"
        "       zarvel --check-assets [--assets-dir DIR]\n";
    for (const CommandLineOption& option : CommandLineOptions()) {
        // The left column is the indent, the name and the argument. "  --seed N" has 10 characters
        // and is padded to 24. The attached --ai-player form is longer than the column, so its
        // help starts on a new line indented by 24 spaces.
        std::string left = "  " + std::string(option.name);
        if (option.form == Form::Value) left += " " + std::string(option.argument);
        if (option.form == Form::Attached) left += "=" + std::string(option.argument);
        // A form too long for the column has its text begin on the next line.
        if (left.size() < HELP_COLUMN)
            left.resize(HELP_COLUMN, ' ');
        else
            left += "\n" + std::string(HELP_COLUMN, ' ');
        text += left;
        // A line break inside the help text is followed by the indent, so the later lines stay
        // under the first. The texts in the table therefore carry no indent of their own.
        for (char c : option.help) {
            text += c;
            if (c == '\n') text += std::string(HELP_COLUMN, ' ');
        }
        text += '\n';
    }
    return text +
           "An output FILE of '-' is standard output (one at most, not with --summary or\n"
           "--until-end); a FIFO or device is written in place, a link to the file it names.\n";
}

// Each entry becomes a .TP paragraph: the macro, the tag on one line, then the body. The body is
// copied without escaping, so the manual texts in the table must already be valid roff, with
// hyphens to type written as \-.
std::string ManualOptionsText() {
    std::string text;
    for (const CommandLineOption& option : CommandLineOptions())
        text += ".TP\n" + ManualTag(option) + "\n" + std::string(option.manual) + "\n";
    return text;
}

// Every element of args is read as an option or as an option's value, so the program's own name
// must not be among them. When an option is given twice, the later one overwrites the earlier.
Result<AppOptions> ParseCommandLine(const std::vector<std::string>& args) {
    using R = Result<AppOptions>;
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Filled by Find() for the attached form and from the next argument for the Value form;
        // for a switch it stays empty.
        std::string value;
        const CommandLineOption* option = Find(a, value);
        if (option == nullptr) {
            return R::Failure("unknown option '" + EchoValue(a) + "' (see --help)");
        }
        // The option as the messages show it. The attached form includes its value, since that is
        // part of the same argument.
        std::string shown(option->name);
        if (option->form == Form::Attached) shown += "=" + EchoValue(value);
        if (option->form == Form::Value) {
            // The option was the last argument; without this test the next line would read past
            // the end.
            if (i + 1 >= args.size()) {
                return R::Failure("option " + shown + " needs a value");
            }
            // Moves the loop on as well, so the value is not read as an option. It is taken
            // whatever it looks like, which lets "-" through as a file name.
            value = args[++i];
        }
        // An entry with a list of values needs no text of its own: for --palette this is "standard
        // or safe".
        const std::string needs =
            option->needs.empty() ? OneOf(option->values) : std::string(option->needs);
        // Checked before the list and the handler, so that an empty value gets the short message
        // without a pair of empty quotes at its end.
        if (option->nonEmpty && value.empty()) {
            return R::Failure("option " + shown + " needs " + needs);
        }
        // Without a list, any value goes on to the handler. With one, the value must equal an
        // entry exactly, including upper and lower case.
        bool taken = option->values.empty();
        for (std::string_view allowed : option->values)
            taken = taken || value == allowed;
        std::string why;
        // The handler runs only for a value that passed the list, which is what the handlers of
        // --palette and --lang count on.
        if (taken) taken = option->handle(o, value, why);
        // Covers both a value missing from the list and a refusal by the handler. "--speed 5"
        // leaves why empty and gives "option --speed needs 1, 2 or 3, not '5'"; when why is set,
        // it replaces that wording.
        if (!taken) {
            return R::Failure("option " + shown +
                              (why.empty() ? " needs " + needs + ", not '" + EchoValue(value) + "'"
                                           : ": " + why));
        }
    }
    if (o.headless && !o.screenshot.empty()) {
        return R::Failure("--screenshot draws a window; leave out --headless");
    }
    // An output named "-" goes to standard output: one at most, and not beside the lines that
    // print there.
    std::vector<std::string> toStandardOutput;
    // Options that were not given have an empty file name and are passed over. The order of this
    // list decides the order of the names in the messages below.
    for (const auto& [option, file] :
         {std::pair{"--summary-json", &o.summaryJson}, std::pair{"--dump-frame", &o.dumpFrame},
          std::pair{"--record", &o.record}, std::pair{"--screenshot", &o.screenshot}})
        if (*file == "-") toStandardOutput.push_back(option);
    // Two outputs on one stream would run into each other. The message names the first two, even
    // when more were given.
    if (toStandardOutput.size() > 1) {
        return R::Failure("only one output can go to standard output ('-'), not both " +
                          toStandardOutput[0] + " and " + toStandardOutput[1]);
    }
    // When both --summary and --until-end are given, the message names --summary.
    if (toStandardOutput.size() == 1 && (o.summary || o.untilEnd)) {
        return R::Failure(toStandardOutput[0] + " - would write to standard output, where " +
                          (o.summary ? "--summary" : "--until-end") + " prints; give it a file");
    }
    // The test for a typed scene must come before the assignment, which fills the same field. From
    // here on the program finds the random map through its scene name, with the settings kept in
    // randomMap.
    if (o.randomMap) {
        if (!o.scene.empty())
            return R::Failure("--random-map makes its own scene; leave out --scene");
        o.scene = RandomMapBattle::SCENE_NAME;
    }
    return R::Success(std::move(o));
}

}  // namespace zarvel
