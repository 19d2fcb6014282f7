/*
 * Tests LocalizedStrings in three parts: parse of a strings table, decode of its bytes, and table
 * choice from the main bundle. The bundle tests point the bundle's resources path at a temporary
 * folder and restore it afterwards. After writing files they call reload, since the table is
 * loaded once and kept. A missing key or a missing table yields the key itself.
 */
#include "platform/core/Bundle.h"
#include "platform/core/LocalizedStrings.h"

#include "HelpersTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

using platform::Bundle;
using platform::LocalizedStrings;

TEST(LocalizedStringsParseTest, ClassicTableForm)
{
    // This covers block and line comments, escapes and free whitespace around = and ;. It also
    // covers an unquoted key and value, and a key with no value, which maps to itself.
    const QString table = QStringLiteral(
        "/* A block\n comment */\n"
        "\"Remaining\" = \"igjen\";  // a line comment\n"
        "\"Quote\" = \"Si \\\"hei\\\"\\n\\tigjen \\\\ \\u00E5\";\n"
        "\"Spaced\"\n   =\n \"ja\"   ;\n"
        "Bare = word;\n"
        "\"Alone\";\n"
        "\"Fylt\" = \"Tilgjengelig fra %@\";\n");
    // The error starts non-empty, so an empty error afterwards proves a successful parse clears
    // it.
    QString error = QStringLiteral("untouched");
    const auto parsed = LocalizedStrings::parse(table, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Six entries: the block comment and the line comment add none.
    EXPECT_EQ(parsed.size(), 6);
    EXPECT_EQ(parsed.value("Remaining"), QStringLiteral("igjen"));
    EXPECT_EQ(parsed.value("Quote"), QStringLiteral("Si \"hei\"\n\tigjen \\ å"));
    EXPECT_EQ(parsed.value("Spaced"), QStringLiteral("ja"));
    EXPECT_EQ(parsed.value("Bare"), QStringLiteral("word"));
    EXPECT_EQ(parsed.value("Alone"), QStringLiteral("Alone"));
    EXPECT_EQ(parsed.value("Fylt"), QStringLiteral("Tilgjengelig fra %@"));
}

TEST(LocalizedStringsParseTest, DamagedTableKeepsWhatCameBeforeTheDamage)
{
    struct Case {
        const char* what;
        const char* text;
        int kept;
    };
    // Parsing stops at the first fault and keeps only entries completed before it.
    const Case cases[] = {
        { "missing semicolon", "\"a\" = \"1\";\n\"b\" = \"2\"\n\"c\" = \"3\";", 1 },
        { "unterminated text", "\"a\" = \"1\";\n\"b\" = \"2;", 1 },
        { "unterminated comment", "\"a\" = \"1\"; /* no end", 1 },
        { "missing value", "\"a\" = ;", 0 },
        { "bad escape", "\"a\" = \"\\u00\";", 0 },
        { "empty table", "", 0 },
    };
    for (const Case& c : cases) {
        QString error;
        const auto parsed = LocalizedStrings::parse(QString::fromUtf8(c.text), &error);
        EXPECT_EQ(parsed.size(), c.kept) << c.what;
        // Every damaged text reports an error; only the empty table parses with none.
        EXPECT_EQ(error.isEmpty(), std::string(c.text).empty()) << c.what << ": " << error.toStdString();
    }
}

TEST(LocalizedStringsParseTest, DecodesUtf8AndUtf16)
{
    const QString text = QStringLiteral("\"Month\" = \"måned\";");
    EXPECT_EQ(LocalizedStrings::decode(text.toUtf8()), text);
    // A UTF-8 byte-order mark is dropped instead of becoming part of the first key.
    EXPECT_EQ(LocalizedStrings::decode(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), text) << "UTF-8 mark dropped";
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // UTF-16 little-endian text with its mark decodes to the same string.
    EXPECT_EQ(LocalizedStrings::decode(utf16.encode(text)), text);
}

// Points the main bundle at a folder of the test's own and back afterwards.
class LocalizedStringsBundleTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Restoring and reloading lets later tests see the app's own table again.
        Bundle::main().setResourcesPath(previous);
        LocalizedStrings::main().reload();
    }

    void write(const QString& relativePath, const QByteArray& content)
    {
        const QString path = folder.filePath(relativePath);
        // Creates the lproj folder before the file is written.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void useFolder() { Bundle::main().setResourcesPath(folder.path()); }

    // Captured when the fixture is built, before any test moves the path.
    QString previous = Bundle::main().resourcesPath();
    QTemporaryDir folder;
};

TEST_F(LocalizedStringsBundleTest, MissingKeyOrMissingTableGivesTheKey)
{
    useFolder();
    // Without any table the key comes back, and tablePath is empty.
    EXPECT_EQ(platform::localizedString(QStringLiteral("Remaining")), QStringLiteral("Remaining")) << "no table";
    EXPECT_TRUE(LocalizedStrings::main().tablePath().isEmpty());

    write(QStringLiteral("no.lproj/Localizable.strings"), "\"Remaining\" = \"igjen\";");
    // The new file is seen only after reload.
    LocalizedStrings::main().reload();
    EXPECT_EQ(platform::localizedString(QStringLiteral("Remaining")), QStringLiteral("igjen"));
    EXPECT_EQ(platform::localizedString(QStringLiteral("Unknown key")), QStringLiteral("Unknown key"));
}

TEST_F(LocalizedStringsBundleTest, DevelopmentRegionChoosesTheTable)
{
    // The property list sets the development region to nb.
    write(QStringLiteral("Info.plist"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
          "<key>CFBundleDevelopmentRegion</key><string>nb</string></dict></plist>");
    write(QStringLiteral("en.lproj/Localizable.strings"), "\"Days\" = \"days\";");
    write(QStringLiteral("Base.lproj/Localizable.strings"), "\"Days\" = \"base\";");
    write(QStringLiteral("no.lproj/Localizable.strings"), "\"Days\" = \"dager\";");
    useFolder();
    // nb is searched first and then no. With no nb.lproj, the no table wins over en and Base.
    EXPECT_EQ(LocalizedStrings::main().searchedLanguages().mid(0, 2), (QStringList { "nb", "no" }));
    EXPECT_EQ(platform::localizedString(QStringLiteral("Days")), QStringLiteral("dager")) << "\"no\" stands in for \"nb\"";

    // Once an nb table exists and is reloaded, it comes first.
    write(QStringLiteral("nb.lproj/Localizable.strings"), "\"Days\" = \"dagar\";");
    LocalizedStrings::main().reload();
    EXPECT_EQ(platform::localizedString(QStringLiteral("Days")), QStringLiteral("dagar"));
}

TEST_F(LocalizedStringsBundleTest, DamagedTableServesItsReadablePart)
{
    // The second value is never closed, so only "Day" survives and "Days" falls back to its key.
    write(QStringLiteral("no.lproj/Localizable.strings"), "\"Day\" = \"dag\";\n\"Days\" = \"dager\nbroken");
    useFolder();
    EXPECT_EQ(platform::localizedString(QStringLiteral("Day")), QStringLiteral("dag"));
    EXPECT_EQ(platform::localizedString(QStringLiteral("Days")), QStringLiteral("Days"));
}

TEST(LocalizedStringsAppTest, TheAppsTableIsNorwegian)
{
    // With the real bundle, the table found is the Norwegian one.
    EXPECT_TRUE(LocalizedStrings::main().tablePath().endsWith(QStringLiteral("no.lproj/Localizable.strings")))
        << LocalizedStrings::main().tablePath().toStdString();
    EXPECT_EQ(platform::localizedString(QStringLiteral("Always available")), QStringLiteral("Alltid tilgjengelig"));
}
