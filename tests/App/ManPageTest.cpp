#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/RunZarvel.h"

namespace {
// The options --help lists: every line that begins with two spaces and an option.
std::set<std::string> HelpOptions(const std::string& help) {
    std::set<std::string> options;
    const std::regex entry("^  (--[a-z][a-z-]*)");
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        if (std::smatch m; std::regex_search(line, m, entry)) options.insert(m[1]);
    return options;
}

// The options the manual page describes: the first option of each tagged paragraph (.TP) of
// its OPTIONS section.
std::set<std::string> ManPageOptions(std::istream& page) {
    std::set<std::string> options;
    const std::regex entry(R"(^\.B[IR]? +"?((\\-){2}[a-z](\\-|[a-z])*))");
    bool inOptions = false;
    bool tagged = false;
    for (std::string line; std::getline(page, line);) {
        if (line.starts_with(".SH")) inOptions = line == ".SH OPTIONS";
        if (!inOptions) continue;
        if (std::smatch m; tagged && std::regex_search(line, m, entry))
            options.insert(std::regex_replace(m[1].str(), std::regex(R"(\\-)"), "-"));
        tagged = line == ".TP";
    }
    return options;
}
}  // namespace

TEST(ManPage, DescribesEveryOptionOfHelpAndNoOther) {
    RunResult help = RunZarvel("--help");
    ASSERT_EQ(help.exitCode, 0) << help.output;
    const std::set<std::string> inHelp = HelpOptions(help.output);
    ASSERT_GT(inHelp.size(), 10u) << help.output;

    std::ifstream page(ZARVEL_MAN_PAGE);
    ASSERT_TRUE(page) << ZARVEL_MAN_PAGE;
    const std::set<std::string> inPage = ManPageOptions(page);

    for (const std::string& option : inHelp)
        EXPECT_TRUE(inPage.count(option)) << option << " is in --help but not in " ZARVEL_MAN_PAGE;
    for (const std::string& option : inPage)
        EXPECT_TRUE(inHelp.count(option))
            << option << " is in " ZARVEL_MAN_PAGE " but not in --help";
}
