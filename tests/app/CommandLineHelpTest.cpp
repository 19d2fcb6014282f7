/*
 * Checks how command-line arguments are read as requests for help or version, and what the help
 * text lists. A request counts only as a whole argument after the program's name. The help text
 * shows launch options and settings, each setting with an option name and an environment variable
 * derived from its key.
 */
#include <gtest/gtest.h>

#include "app/CommandLineHelp.h"

TEST(CommandLineHelp, HelpAndVersionAreAskedForOnlyByTheirOwnNames)
{
    struct Case {
        QStringList arguments;
        bool help;
        bool version;
    };
    // "--helper" is another word, not a prefix match of "--help".
    for (const Case& c : {Case{{"pobbo"}, false, false}, Case{{"pobbo", "--help"}, true, false},
                          Case{{"pobbo", "--device=pad", "-h"}, true, false}, Case{{"pobbo", "-?"}, true, false},
                          Case{{"pobbo", "--version"}, false, true}, Case{{"pobbo", "-v"}, false, true},
                          // The program's own name and option values are not requests.
                          Case{{"--help"}, false, false}, Case{{"pobbo", "--open-program", "--helper"}, false, false},
                          Case{{"pobbo", "--snapshot=--help"}, false, false}}) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(CommandLineHelp::asksForHelp(c.arguments), c.help);
        EXPECT_EQ(CommandLineHelp::asksForVersion(c.arguments), c.version);
    }
}

// The keys passed in stand for the settings file. "somethingNew" has no description of its own, so
// it gets a generic one.
TEST(CommandLineHelp, TheHelpListsTheLaunchOptionsAndEverySettingWithItsEnvironmentVariable)
{
    // Long descriptions wrap: the words count, not the line breaks.
    const QString help = CommandLineHelp::helpText({"catalogueBaseURL", "somethingNew"}).simplified();
    // A key maps to a kebab-case option and an upper-case variable with a POBBO_ prefix:
    // "catalogueBaseURL" gives "--catalogue-base-url" and "POBBO_CATALOGUE_BASE_URL".
    for (const char* expected :
         {"--snapshot <PATH>", "--snapshot-delay <SECONDS>", "--open-program <ID>", "--open-live-player",
          "--screen-reader <on|off>", "--help", "--version", "--catalogue-base-url <VALUE>", "POBBO_CATALOGUE_BASE_URL",
          "The catalogue API", "--something-new <VALUE>", "The setting \"somethingNew\". (POBBO_SOMETHING_NEW)",
          "--data-root <PATH>", "POBBO_DATA_ROOT", "--device <NAME>", "--reachability <NAME>"}) {
        EXPECT_TRUE(help.contains(QLatin1String(expected))) << expected << "\n" << help.toStdString();
    }
    EXPECT_EQ(help.count("--data-root"), 1) << "a key of the file named twice is listed once";
    // Naming dataRoot as a settings key does not list it a second time next to the built-in
    // option.
    EXPECT_EQ(CommandLineHelp::helpText({"dataRoot"}).count("--data-root"), 1);
}
