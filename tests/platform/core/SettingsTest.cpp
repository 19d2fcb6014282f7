/*
 * Tests Settings, which layers configuration from a Settings.plist in a Bundle, then environment
 * variables, then command-line options, and remembers which layer supplied each key. Environment
 * and option names derive from the key: split into words, then either upper-cased with a POBBO_
 * prefix or lower-cased and hyphenated. load returns a LoadReport listing errors and arguments it
 * did not use, and each load starts over. The fixture writes its own Settings.plist into a
 * temporary folder, so every override is checked against known values.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "platform/core/Bundle.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Settings.h"

#include <QDir>
#include <QTemporaryDir>

using platform::Bundle;
using platform::Settings;

namespace {

// Starts from an empty QProcessEnvironment, so variables from the machine running the tests cannot
// leak into a case.
QProcessEnvironment environment(std::initializer_list<std::pair<QString, QString>> variables)
{
    QProcessEnvironment env;
    for (const auto& [name, value] : variables)
        env.insert(name, value);
    return env;
}

} // namespace

TEST(Settings, ShippedValuesPointAtTheLocalDemoServer)
{
    // With no Bundle argument, load reads the shipped Settings.plist. Its values are checked only
    // for shape and presence.
    Settings settings;
    const Settings::LoadReport report = settings.load({ "pobbo" }, QProcessEnvironment());
    EXPECT_TRUE(report.errors.isEmpty()) << qPrintable(report.errors.join('\n'));
    EXPECT_TRUE(settings.catalogueBaseURL().endsWith("/v1/")) << qPrintable(settings.catalogueBaseURL());
    EXPECT_TRUE(settings.mediaElementBaseURL().endsWith("/mediaelement/"));
    EXPECT_FALSE(settings.mediaElementApiKey().isEmpty());
    EXPECT_FALSE(settings.imageServiceBaseURL().isEmpty());
    EXPECT_FALSE(settings.analyticsTrackingId().isEmpty());
    EXPECT_FALSE(settings.analyticsEndpoint().isEmpty());
    EXPECT_EQ(settings.sourceOf("catalogueBaseURL"), "Settings.plist");
    // dataRoot and deviceName have no shipped value and stay empty unless the environment or the
    // command line sets them.
    EXPECT_TRUE(settings.dataRoot().isEmpty());
    EXPECT_TRUE(settings.deviceName().isEmpty());
}

TEST(Settings, NamesFollowFromTheKey)
{
    const struct {
        const char* key;
        const char* environment;
        const char* option;
    } cases[] = {
        { "catalogueBaseURL", "POBBO_CATALOGUE_BASE_URL", "catalogue-base-url" },
        { "mediaElementApiKey", "POBBO_MEDIA_ELEMENT_API_KEY", "media-element-api-key" },
        { "imageServiceBaseURL", "POBBO_IMAGE_SERVICE_BASE_URL", "image-service-base-url" },
        { "qosEndpoint", "POBBO_QOS_ENDPOINT", "qos-endpoint" },
        { "dataRoot", "POBBO_DATA_ROOT", "data-root" },
        { "device", "POBBO_DEVICE", "device" },
        { "URLForTV2Player", "POBBO_URL_FOR_TV2_PLAYER", "url-for-tv2-player" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Settings::environmentName(c.key), c.environment);
        EXPECT_EQ(Settings::optionName(c.key), c.option);
    }
}

class SettingsOverrideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The plist includes a key with no accessor of its own (laterAddedEndpoint) and an
        // integer, to show that both are handled generically.
        ASSERT_TRUE(platform::PropertyList::writeFile(
            dir.filePath("Settings.plist"),
            QVariantMap { { "catalogueBaseURL", "http://plist/v1/" },
                          { "imageServiceBaseURL", "http://plist/images" },
                          { "mediaElementApiKey", "plist-key" },
                          { "laterAddedEndpoint", "http://plist/later" },
                          { "retryCount", 3 } }));
    }

    QTemporaryDir dir;
    // bundle is declared after dir, so dir already exists and has a path when bundle is built from
    // it.
    Bundle bundle { dir.path() };
    Settings settings;
};

TEST_F(SettingsOverrideTest, EnvironmentBeatsThePlistAndTheCommandLineBeatsBoth)
{
    // The empty POBBO_MEDIA_ELEMENT_API_KEY counts as unset, so that key falls through to the
    // plist.
    const auto env = environment({ { "POBBO_CATALOGUE_BASE_URL", "http://env/v1/" },
                                   { "POBBO_IMAGE_SERVICE_BASE_URL", "http://env/images" },
                                   { "POBBO_LATER_ADDED_ENDPOINT", "http://env/later" },
                                   { "POBBO_MEDIA_ELEMENT_API_KEY", "" } });
    // catalogueBaseURL is set by all three layers and the command line wins; imageServiceBaseURL
    // is set by two and the environment wins.
    const auto report = settings.load({ "pobbo", "--catalogue-base-url=http://cli/v1/" }, env, bundle);
    EXPECT_TRUE(report.errors.isEmpty()) << qPrintable(report.errors.join('\n'));
    EXPECT_TRUE(report.unknownOptions.isEmpty());

    EXPECT_EQ(settings.catalogueBaseURL(), "http://cli/v1/");
    EXPECT_EQ(settings.sourceOf("catalogueBaseURL"), "command line");
    EXPECT_EQ(settings.imageServiceBaseURL(), "http://env/images");
    EXPECT_EQ(settings.sourceOf("imageServiceBaseURL"), "environment");
    EXPECT_EQ(settings.value("laterAddedEndpoint"), "http://env/later") << "keys added to the plist work at once";
    EXPECT_EQ(settings.mediaElementApiKey(), "plist-key") << "an empty variable counts as unset";
    // The plist integer 3 is read back as the text "3".
    EXPECT_EQ(settings.value("retryCount"), "3");
    EXPECT_FALSE(settings.contains("mediaElementBaseURL"));
    EXPECT_TRUE(settings.value("mediaElementBaseURL").isEmpty());
}

TEST_F(SettingsOverrideTest, DataRootAndDeviceComeFromEnvironmentOrCommandLine)
{
    settings.load({ "pobbo" }, environment({ { "POBBO_DATA_ROOT", "/tmp/pobbo-env" }, { "POBBO_DEVICE", "phone-568" } }),
                  bundle);
    EXPECT_EQ(settings.dataRoot(), "/tmp/pobbo-env");
    EXPECT_EQ(settings.deviceName(), "phone-568");

    settings.load({ "pobbo", "--data-root", "/tmp/pobbo-cli/", "--device=pad" },
                  environment({ { "POBBO_DATA_ROOT", "/tmp/pobbo-env" } }), bundle);
    // The option value can be the next argument, and a trailing slash is trimmed from the folder.
    EXPECT_EQ(settings.dataRoot(), "/tmp/pobbo-cli");
    EXPECT_EQ(settings.deviceName(), "pad");

    settings.load({ "pobbo", "--data-root=relative/root" }, QProcessEnvironment(), bundle);
    // A relative data root is resolved against the current working directory.
    EXPECT_EQ(settings.dataRoot(), QDir::current().absoluteFilePath("relative/root"));
}

TEST_F(SettingsOverrideTest, UnknownOptionsAreIgnoredButReported)
{
    // "--device" needs a value, but the next argument starts with "--", so it is reported as an
    // error instead of being consumed. The empty "--media-element-api-key=" is a real value.
    // Everything after "--" is reported as unknown and not applied.
    const auto report = settings.load({ "pobbo", "--colour=red", "stray", "--device", "--media-element-api-key=",
                                        "--", "--catalogue-base-url=http://after-dashes/" },
                                      QProcessEnvironment(), bundle);
    EXPECT_EQ(report.unknownOptions,
              (QStringList { "--colour=red", "stray", "--catalogue-base-url=http://after-dashes/" }));
    EXPECT_EQ(report.errors, QStringList { "The option --device needs a value" });
    EXPECT_EQ(settings.catalogueBaseURL(), "http://plist/v1/");
    EXPECT_TRUE(settings.contains("mediaElementApiKey"));
    EXPECT_TRUE(settings.mediaElementApiKey().isEmpty()) << "an explicit empty option is a value";
}

TEST_F(SettingsOverrideTest, MissingOrDamagedPlistIsReportedAndOverridesStillApply)
{
    QTemporaryDir empty;
    Bundle noSettings(empty.path());
    // A missing plist counts as one error. The command-line override still applies and becomes the
    // only key.
    auto report = settings.load({ "pobbo", "--catalogue-base-url=http://cli/v1/" }, QProcessEnvironment(), noSettings);
    EXPECT_EQ(report.errors.size(), 1);
    EXPECT_EQ(settings.catalogueBaseURL(), "http://cli/v1/");
    EXPECT_EQ(settings.keys(), QStringList { "catalogueBaseURL" });

    // A nested dict cannot be a setting. Only that key is rejected, with its name in the error,
    // and the other keys still load.
    ASSERT_TRUE(platform::PropertyList::writeFile(dir.filePath("Settings.plist"),
                                                  QVariantMap { { "nested", QVariantMap {} }, { "ok", "yes" } }));
    report = settings.load({ "pobbo" }, QProcessEnvironment(), bundle);
    EXPECT_EQ(report.errors.size(), 1);
    EXPECT_TRUE(report.errors.value(0).contains("nested"));
    EXPECT_EQ(settings.value("ok"), "yes");
}

TEST_F(SettingsOverrideTest, TheApiKeyIsNeverShownOrLogged)
{
    LogCapture recorder;
    settings.load({ "pobbo", "--unknown-option=1", "--media-element-api-key=cli-secret-key" },
                  environment({ { "POBBO_MEDIA_ELEMENT_API_KEY", "env-secret-key" } }), bundle);
    EXPECT_EQ(settings.mediaElementApiKey(), "cli-secret-key");

    const QString description = settings.describe();
    EXPECT_TRUE(description.contains("catalogueBaseURL = http://plist/v1/ (Settings.plist)"));
    // describe prints "key = value (source)" and hides the API key's value, but still shows its
    // source.
    EXPECT_TRUE(description.contains("mediaElementApiKey = <hidden> (command line)"));
    // Both the described text and every message recorded during load are checked for all three
    // secrets, whichever layer supplied them.
    for (const QString& text : QStringList { description } + recorder.messages()) {
        EXPECT_FALSE(text.contains("secret-key")) << qPrintable(text);
        EXPECT_FALSE(text.contains("plist-key")) << qPrintable(text);
    }
}

TEST_F(SettingsOverrideTest, SetValueOverridesForTests)
{
    settings.load({ "pobbo" }, QProcessEnvironment(), bundle);
    // setValue records the source "set", and the next load discards it.
    settings.setValue("catalogueBaseURL", "http://127.0.0.1:1234/v1/");
    EXPECT_EQ(settings.catalogueBaseURL(), "http://127.0.0.1:1234/v1/");
    EXPECT_EQ(settings.sourceOf("catalogueBaseURL"), "set");

    settings.load({ "pobbo" }, QProcessEnvironment(), bundle);
    EXPECT_EQ(settings.catalogueBaseURL(), "http://plist/v1/") << "a new load starts over";
}
