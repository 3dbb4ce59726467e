#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "App/CommandLine.h"
#include "tests/support/RunZarvel.h"

namespace zarvel {

namespace {
// What stands between the page's ".SH OPTIONS" line and its next section.
std::string OptionsSection(const std::string& page) {
    const std::string heading = ".SH OPTIONS\n";
    const size_t begin = page.find(heading);
    if (begin == std::string::npos) return "";
    const size_t body = begin + heading.size();
    const size_t end = page.find("\n.SH ", body);
    return page.substr(body, end == std::string::npos ? std::string::npos : end + 1 - body);
}
}  // namespace

// The shipped page's options are the command line's table, word for word: an option added,
// renamed or explained anew in the table fails here until the page is made again from it.
TEST(ManPage, OptionsSectionIsPrintedFromTheTable) {
    std::ifstream file(ZARVEL_MAN_PAGE);
    ASSERT_TRUE(file) << ZARVEL_MAN_PAGE;
    std::ostringstream page;
    page << file.rdbuf();
    const std::string section = OptionsSection(page.str());
    ASSERT_NE(section, "") << ZARVEL_MAN_PAGE " has no OPTIONS section";
    const std::string printed = ManualOptionsText();
    EXPECT_EQ(section, printed) << "make the OPTIONS section of " ZARVEL_MAN_PAGE " this:\n"
                                << printed;
    for (const CommandLineOption& option : CommandLineOptions())
        EXPECT_NE(option.manual, "") << option.name << " has no paragraph for the manual page";
}

// The executable prints the table's help, and the help lists every entry of the table.
TEST(ManPage, HelpIsPrintedFromTheTable) {
    const RunResult help = RunZarvel("--help", "/dev/null");
    ASSERT_EQ(help.exitCode, 0) << help.output;
    EXPECT_EQ(help.output, UsageText());
    for (const CommandLineOption& option : CommandLineOptions()) {
        std::string form(option.name);
        if (option.form == CommandLineOption::Form::Value)
            form += " " + std::string(option.argument);
        if (option.form == CommandLineOption::Form::Attached)
            form += "=" + std::string(option.argument);
        // The form, then its text on the same line or, when the form is too wide, the next.
        const size_t at = help.output.find("\n  " + form);
        ASSERT_NE(at, std::string::npos) << form;
        const char after = help.output[at + 3 + form.size()];
        EXPECT_TRUE(after == ' ' || after == '\n') << form;
        EXPECT_NE(option.help, "") << form;
    }
}

}  // namespace zarvel
