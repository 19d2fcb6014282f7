/*
 * Checks that the LaunchOptions take-functions pull their options out of an argument list in both
 * the "--name=value" and the "--name value" forms, and leave every other argument in place and in
 * order. Bad values come back as nullopt plus a non-empty error string. Each table row runs on a
 * fresh copy of its arguments, and the take-functions are called one after another on that same
 * copy, so each call sees only what the earlier ones left.
 */
#include <gtest/gtest.h>

#include "app/LaunchOptions.h"

TEST(LaunchOptions, OptionsAreTakenOutOfTheArgumentsInBothForms)
{
    struct Case {
        QStringList arguments;
        std::optional<QString> programme;
        std::optional<double> delay;
        bool delayError;
    };
    // Every delay row must end with exactly these two arguments, so each option and any separate
    // value it took must be gone wherever they stood.
    const QStringList rest {"pobbo", "--device=phone-480"};
    // The fourth row shows that "--open-program" followed by another option gives an empty id
    // rather than nullopt, and the next option is not taken as its value. The last two rows show
    // that a word and a negative number both fail, while "0" is accepted.
    for (const Case& c : {Case {{"pobbo", "--device=phone-480"}, std::nullopt, std::nullopt, false},
                          Case {{"pobbo", "--open-program=FILM90000001", "--device=phone-480", "--snapshot-delay=7.5"},
                                QString("FILM90000001"), 7.5, false},
                          Case {{"pobbo", "--open-program", "FILM90000001", "--snapshot-delay", "0", "--device=phone-480"},
                                QString("FILM90000001"), 0.0, false},
                          Case {{"pobbo", "--open-program", "--device=phone-480"}, QString(), std::nullopt, false},
                          Case {{"pobbo", "--snapshot-delay=soon", "--device=phone-480"}, std::nullopt, std::nullopt, true},
                          Case {{"pobbo", "--snapshot-delay=-1", "--device=phone-480"}, std::nullopt, std::nullopt, true}}) {
        // Labels any failure with the row's joined arguments, so a failing row can be told apart
        // inside the loop.
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QStringList arguments = c.arguments;
        EXPECT_EQ(LaunchOptions::takeOpenProgramId(arguments), c.programme);
        QString error;
        EXPECT_EQ(LaunchOptions::takeSnapshotDelay(arguments, &error), c.delay);
        // Only whether an error was written is checked, not its wording; the string starts empty,
        // so an untouched string means no error.
        EXPECT_EQ(!error.isEmpty(), c.delayError);
        EXPECT_EQ(arguments, rest);
    }
}

TEST(LaunchOptions, TheLivePlayerFlagTakesNoValue)
{
    QStringList arguments {"pobbo", "--open-live-player", "extra", "--device=pad"};
    // "extra" must survive, because this flag takes no value.
    EXPECT_TRUE(LaunchOptions::takeOpenLivePlayer(arguments));
    EXPECT_EQ(arguments, (QStringList {"pobbo", "extra", "--device=pad"}));
    // The flag was removed by the first call, so a second call finds nothing.
    EXPECT_FALSE(LaunchOptions::takeOpenLivePlayer(arguments));
}

TEST(LaunchOptions, PlaysTakeAWholeNumberFromOne)
{
    struct Case {
        QStringList arguments;
        std::optional<int> plays;
        bool error;
    };
    // Zero, a word and a missing value all fail, so the count starts at 1. In every row the option
    // and its value are removed, leaving only the programme name.
    for (const Case& c : {Case {{"pobbo"}, std::nullopt, false}, Case {{"pobbo", "--plays=20"}, 20, false},
                          Case {{"pobbo", "--plays", "3"}, 3, false}, Case {{"pobbo", "--plays=0"}, std::nullopt, true},
                          Case {{"pobbo", "--plays=many"}, std::nullopt, true}, Case {{"pobbo", "--plays"}, std::nullopt, true}}) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QStringList arguments = c.arguments;
        QString error;
        EXPECT_EQ(LaunchOptions::takePlays(arguments, &error), c.plays);
        EXPECT_EQ(!error.isEmpty(), c.error);
        EXPECT_EQ(arguments, QStringList {"pobbo"});
    }
    QStringList arguments {"pobbo", "--open-main-screen"};
    EXPECT_TRUE(LaunchOptions::takeOpenMainScreen(arguments));
    EXPECT_EQ(arguments, QStringList {"pobbo"});
}
