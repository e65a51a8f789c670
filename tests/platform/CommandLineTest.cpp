// The command line: no arguments start the game, the two options answer and end, anything else is refused.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/CommandLine.h"

namespace {

struct Case {
    std::vector<const char*> args;  // after the program's name
    int exitCode;
    const char* outStarts;  // nullptr: nothing on standard output
    const char* errHas;     // nullptr: nothing on standard error
};

// An exit code of -1 means no answer was given and the game should start. The row with "--help"
// before "track.lev" expects nothing on standard output, so every argument has to be accepted
// before the first one is answered.
TEST(CommandLine, OptionsAnswerOrRefuse) {
    const Case cases[] = {
        {{}, -1, nullptr, nullptr},
        {{"--help"}, 0, "Usage: kavrok", nullptr},
        {{"--version"}, 0, "kavrok ", nullptr},
        {{"--version", "--help"}, 0, "kavrok ", nullptr},
        {{"--fullscreen"}, 2, nullptr, "unknown option '--fullscreen'"},
        {{"-h"}, 2, nullptr, "unknown option '-h'"},
        {{"--help", "track.lev"}, 2, nullptr, "unknown option 'track.lev'"},
        {{""}, 2, nullptr, "unknown option ''"},
    };
    for (const Case& c : cases) {
        // The program's name takes slot 0 and no null pointer closes the list, so reading must
        // stop at argc.
        std::vector<const char*> argv{"kavrok"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::ostringstream out, err;
        const int code = platform::HandleCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
        // Only the first argument labels a failure.
        const std::string where = argv.size() > 1 ? argv[1] : "(none)";
        EXPECT_EQ(code, c.exitCode) << where;
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        if (c.outStarts)
            EXPECT_EQ(out.str().rfind(c.outStarts, 0), 0u) << where << ": " << out.str();
        else
            EXPECT_TRUE(out.str().empty()) << where;
        if (c.errHas) {
            EXPECT_NE(err.str().find(c.errHas), std::string::npos) << where;
            EXPECT_NE(err.str().find("Usage: kavrok"), std::string::npos) << where << ": the help follows";
        } else {
            EXPECT_TRUE(err.str().empty()) << where;
        }
    }
}

// regex_match must cover the whole output, so a suffix after the third number, a second line or a
// lost newline fails.
TEST(CommandLine, VersionIsTheBuildsNumber) {
    const char* argv[] = {"kavrok", "--version"};
    std::ostringstream out, err;
    platform::HandleCommandLine(2, argv, out, err);
    EXPECT_TRUE(std::regex_match(out.str(), std::regex("kavrok [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << out.str();
}

}  // namespace
