/*
 * Tests the resource bundle: the main bundle's shipped Info.plist and resources, and a bundle
 * pointed at a temporary folder that the fixture fills. Resource lookup is checked for different
 * name and type forms, for the shallowest match across subfolders, and for names that are missing,
 * leave the folder or use wildcard characters, all of which give an empty path. Property lists are
 * read whole or fail with an error naming what was asked for, and changing the resources path
 * rereads the info dictionary. The last test checks that an environment variable chooses the
 * default resources folder.
 */
#include <gtest/gtest.h>

#include "platform/core/Bundle.h"
#include "platform/core/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using platform::Bundle;

namespace {

// Creates missing parent folders before writing; a failed open records a failure and returns from
// this helper only, so the caller carries on.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

TEST(Bundle, MainBundleReadsTheShippedInfoPlist)
{
    const Bundle& bundle = Bundle::main();
    // The streamed path shows where the main bundle looked if the file is missing.
    EXPECT_TRUE(QFileInfo::exists(bundle.resourcesPath() + "/Info.plist")) << qPrintable(bundle.resourcesPath());
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleExecutable"), QVariant(QStringLiteral("Pobbo")));
    EXPECT_EQ(bundle.bundleIdentifier(), "no.pobbo.app");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("UIMainStoryboardFile"), QVariant(QStringLiteral("Main")));
    // These keys need only a non-empty value, not a particular one.
    for (const char* key : { "CFBundleShortVersionString", "CFBundleVersion", "CFBundleName",
                             "Proxy server application id", "TNSStreaming app name" })
        EXPECT_FALSE(bundle.objectForInfoDictionaryKey(key).toString().isEmpty()) << key;
    // An absent key gives an invalid QVariant, not an empty string.
    EXPECT_FALSE(bundle.objectForInfoDictionaryKey("NoSuchKey").isValid());
    EXPECT_EQ(bundle.pathForResource("Settings", "plist"), bundle.resourcesPath() + "/Settings.plist");
}

class BundleFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Supplies the identifier test.bundle that the last fixture test expects back.
        writeFile(dir.filePath("Info.plist"),
                  *platform::PropertyList::serialize(QVariantMap { { "CFBundleIdentifier", "test.bundle" } }));
        writeFile(dir.filePath("ColorsPalette.plist"),
                  *platform::PropertyList::serialize(QVariantMap { { "colorset-1", QVariantMap {} } }));
        // A truncated plist that cannot be parsed, for the error path of propertyList.
        writeFile(dir.filePath("Broken.plist"), "<plist><dict><key>x</key>");
        // Confetti.png at two depths checks that the shallower match wins.
        writeFile(dir.filePath("images/Confetti.png"), "png");
        writeFile(dir.filePath("images/deeper/Confetti.png"), "other png");
        writeFile(dir.filePath("sounds/Blink.wav"), "wav");
        // An empty folder, so a directory with an extension is found as a resource too.
        QDir(dir.path()).mkpath("PobboModel.momd");
    }

    QTemporaryDir dir;
    // Built from dir's path, which exists because dir is declared, and so constructed, first.
    Bundle bundle { dir.path() };
};

TEST_F(BundleFolderTest, FindsResourcesInTheFolderAndItsSubfolders)
{
    EXPECT_EQ(bundle.pathForResource("ColorsPalette", "plist"), dir.filePath("ColorsPalette.plist"));
    // The type may carry a leading dot, or be empty with the extension kept in the name.
    EXPECT_EQ(bundle.pathForResource("ColorsPalette", ".plist"), dir.filePath("ColorsPalette.plist"));
    EXPECT_EQ(bundle.pathForResource("ColorsPalette.plist", QString()), dir.filePath("ColorsPalette.plist"));
    EXPECT_EQ(bundle.pathForResource("Confetti", "png"), dir.filePath("images/Confetti.png")) << "shallowest wins";
    EXPECT_EQ(bundle.pathForResource("Blink", "wav"), dir.filePath("sounds/Blink.wav"));
    EXPECT_EQ(bundle.pathForResource("PobboModel", "momd"), dir.filePath("PobboModel.momd"));
}

TEST_F(BundleFolderTest, MissingOrEscapingResourcesHaveNoPath)
{
    // Each pair must give an empty path: missing names, a wrong type, an empty name, .. steps that
    // leave the folder, an absolute path, and wildcard characters that must not match as patterns.
    for (const auto& [name, type] : std::initializer_list<std::pair<QString, QString>> {
             { "Missing", "plist" }, { "ColorsPalette", "json" }, { "", "" }, { "../outside", "txt" },
             { "images/../../outside", "txt" }, { "/etc/passwd", "" }, { "*", "plist" }, { "Confe?ti", "png" } })
        EXPECT_TRUE(bundle.pathForResource(name, type).isEmpty()) << qPrintable(name + "." + type);
}

TEST_F(BundleFolderTest, PropertyListsReadWholeOrReportWhy)
{
    QString error;
    const auto palette = bundle.propertyList("ColorsPalette", &error);
    ASSERT_TRUE(palette) << qPrintable(error);
    EXPECT_TRUE(palette->toMap().contains("colorset-1"));

    // With no such file, the error still names the resource asked for.
    EXPECT_FALSE(bundle.propertyList("ThemesData", &error));
    EXPECT_TRUE(error.contains("ThemesData")) << qPrintable(error);

    EXPECT_FALSE(bundle.propertyList("Broken", &error));
    // A parse failure names the file with its extension.
    EXPECT_TRUE(error.contains("Broken.plist")) << qPrintable(error);
}

TEST_F(BundleFolderTest, PointingElsewhereReadsTheInformationAfresh)
{
    EXPECT_EQ(bundle.bundleIdentifier(), "test.bundle");

    QTemporaryDir empty;
    bundle.setResourcesPath(empty.path());
    // The stored path is the cleaned form of the one given.
    EXPECT_EQ(bundle.resourcesPath(), QDir::cleanPath(empty.path()));
    EXPECT_TRUE(bundle.infoDictionary().isEmpty()) << "no Info.plist: an empty dictionary";
    EXPECT_TRUE(bundle.pathForResource("ColorsPalette", "plist").isEmpty());

    writeFile(empty.filePath("Info.plist"), "damaged");
    // Setting the same path again rereads Info.plist; a damaged file gives an empty dictionary, as
    // a missing one does.
    bundle.setResourcesPath(empty.path());
    EXPECT_TRUE(bundle.infoDictionary().isEmpty());

    // Pointing back restores the identifier, so nothing from the empty folder sticks.
    bundle.setResourcesPath(dir.path());
    EXPECT_EQ(bundle.bundleIdentifier(), "test.bundle");
}

TEST(Bundle, EnvironmentVariableChoosesTheDefaultFolder)
{
    // The prior value is kept so the test can put it back; an empty saved value is left unset.
    const QByteArray saved = qgetenv("POBBO_RESOURCES_DIR");
    QTemporaryDir dir;
    qputenv("POBBO_RESOURCES_DIR", dir.path().toUtf8());
    EXPECT_EQ(Bundle::defaultResourcesPath(), dir.path());
    qunsetenv("POBBO_RESOURCES_DIR");
    // Once the variable is unset, the default no longer matches the temporary folder.
    EXPECT_NE(Bundle::defaultResourcesPath(), dir.path());
    if (!saved.isEmpty())
        qputenv("POBBO_RESOURCES_DIR", saved);
}
