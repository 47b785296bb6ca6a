/*
 * Checks parseCommandLine, which turns the argument list and the dry-run environment value into
 * either options or an exit code with text to print, plus warnings for arguments it ignores. The
 * args helper puts the program name first, as a real argument list has it. Together the tests fix
 * the outcomes: exit code 0 with text for help and version, exit code 2 for a missing or malformed
 * port, and options with warnings for unknown words.
 */
#include "core/bootstrap/command_line.h"

#include <gtest/gtest.h>

using quelmar::parseCommandLine;

namespace {

QStringList args(std::initializer_list<const char*> words) {
    QStringList result{"quelmar_desktop"};
    for (const char* word : words) {
        result << word;
    }
    return result;
}

TEST(CommandLine, ReadsTheOptions) {
    const auto outcome =
        parseCommandLine(args({"--headless", "--port", "9000", "--dry-run", "--verbose"}), "");
    ASSERT_TRUE(outcome.options);
    EXPECT_TRUE(outcome.options->headless);
    EXPECT_TRUE(outcome.options->dryRun);
    EXPECT_TRUE(outcome.options->verbose);
    EXPECT_FALSE(outcome.options->minimized);
    EXPECT_EQ(outcome.options->port, 9000);
}

TEST(CommandLine, DryRunFromTheEnvironmentOnlyWhenOne) {
    EXPECT_TRUE(parseCommandLine(args({}), "1").options->dryRun);
    // Only the exact value "1" turns dry run on; "true" does not.
    EXPECT_FALSE(parseCommandLine(args({}), "true").options->dryRun);
    // With no --port the port stays empty, leaving the choice to the program.
    EXPECT_FALSE(parseCommandLine(args({}), "").options->port.has_value());
}

TEST(CommandLine, InvalidPortsAreClearErrors) {
    // Zero, one past the top, a minus sign, trailing letters and an empty value all fail, while
    // the bounds 1 and 65535 pass.
    for (const char* port : {"0", "65536", "-1", "80x", ""}) {
        const auto outcome = parseCommandLine(args({"--port", port}), "");
        EXPECT_FALSE(outcome.options) << port;
        EXPECT_EQ(outcome.exitCode, 2) << port;
        EXPECT_TRUE(outcome.text.contains("1 to 65535")) << port;
    }
    for (const char* port : {"1", "65535"}) {
        EXPECT_TRUE(parseCommandLine(args({"--port", port}), "").options) << port;
    }
}

TEST(CommandLine, HelpVersionAndUnknownOptions) {
    const auto help = parseCommandLine(args({"--help"}), "");
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.text.contains("--headless"));

    const auto version = parseCommandLine(args({"--version"}), "");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.text, "Quelmar Desktop " QUELMAR_VERSION "\n");
}

// Arguments the program does not know are reported and ignored; none of them counts as a known
// option spelled differently.
TEST(CommandLine, UnknownArgumentsWarnAndTheProgramGoesOn) {
    const struct {
        std::initializer_list<const char*> words;
        const char* warning;
    } cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--minimized=1"}, "--minimized=1"},
        {{"-minimized"}, "-minimized"},
        {{"extra"}, "extra"},
        {{"--MINIMIZED", "--port", "9000"}, "--MINIMIZED"},
    };
    for (const auto& c : cases) {
        const auto outcome = parseCommandLine(args(c.words), "");
        ASSERT_TRUE(outcome.options) << c.warning;
        EXPECT_FALSE(outcome.options->minimized) << c.warning;
        EXPECT_EQ(outcome.warnings, QStringLiteral("Ignoring unknown argument: %1\n").arg(c.warning));
    }
    // An unknown argument does not stop the options after it from being read.
    EXPECT_EQ(parseCommandLine(args({"--MINIMIZED", "--port", "9000"}), "").options->port, 9000);
    // The joined --port=value form is read as well as a separate value.
    EXPECT_EQ(parseCommandLine(args({"--port=9001"}), "").options->port, 9001);
    // A known option with a malformed or missing value still ends the program.
    EXPECT_EQ(parseCommandLine(args({"--port"}), "").exitCode, 2);
    EXPECT_EQ(parseCommandLine(args({"--port", "abc"}), "").exitCode, 2);
}

} // namespace
