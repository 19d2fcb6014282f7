/*
 * Builds the User-Agent text afresh at every call, from the main bundle's Info values and the
 * current device, with an optional suffix after the version for the beta form. setGlobalUseragent
 * builds nothing: it only registers the text it is given under the defaults key.
 */
#include "network/UserAgentHelper.h"

#include "platform/core/Bundle.h"
#include "platform/core/Device.h"
#include "platform/core/UserDefaults.h"

namespace {

QString infoText(const platform::Bundle& bundle, const char* key)
{
    return bundle.objectForInfoDictionaryKey(QString::fromLatin1(key)).toString();
}

QString applicationName(const platform::Bundle& bundle)
{
    const QString executable = infoText(bundle, "CFBundleExecutable");
    // With no executable named in the Info dictionary, the bundle identifier from the same
    // dictionary stands in.
    return executable.isEmpty() ? bundle.bundleIdentifier() : executable;
}

QString applicationVersion(const platform::Bundle& bundle)
{
    const QString shortVersion = infoText(bundle, "CFBundleShortVersionString");
    // The short version string wins; without it the build version is used, and with neither the
    // version is empty.
    return shortVersion.isEmpty() ? infoText(bundle, "CFBundleVersion") : shortVersion;
}

// Only a device that says it is a phone counts as "mobile"; every other idiom is a tablet.
QString deviceClass(const platform::Device& device)
{
    return device.idiom() == platform::Device::Idiom::Phone ? QStringLiteral("mobile") : QStringLiteral("tablet");
}

QString buildUserAgent(const QString& versionSuffix)
{
    const platform::Bundle& bundle = platform::Bundle::main();
    const platform::Device device = platform::Device::current();
    // The scale is printed with two decimals, so a scale of 2 reads "2.00".
    return QStringLiteral("%1/%2%3 (%4; iOS %5; %6; Scale/%7)_app_")
        .arg(applicationName(bundle), applicationVersion(bundle), versionSuffix, device.modelName(),
             device.systemVersion(), deviceClass(device), QString::number(device.scale(), 'f', 2));
}

} // namespace

QString UserAgentHelper::getUserAgent()
{
    return buildUserAgent(QString());
}

QString UserAgentHelper::getBetaUserAgent()
{
    return buildUserAgent(QStringLiteral("_beta"));
}

void UserAgentHelper::setGlobalUseragent(const QString& userAgent)
{
    platform::UserDefaults::standard().registerDefaults(QVariantMap { { userAgentDefaultsKey(), userAgent } });
}
