#pragma once

#include <QString>

// The app's User-Agent text, built from the bundle's Info values and the device:
// "<executable>/<version> (<model>; iOS <os version>; <tablet|mobile>; Scale/<scale>)_app_",
// e.g. "Foo/2.3 (iPad; iOS 8.1; tablet; Scale/2.00)_app_".
class UserAgentHelper {
public:
    UserAgentHelper() = delete;

    // Read afresh at every call; the request layer keeps the first one it builds.
    static QString getUserAgent();
    // The same text with "_beta" after the version.
    static QString getBetaUserAgent();
    // Registers {"UserAgent": text} among the defaults of the standard user defaults: valid for
    // this process only, never written to the settings file.
    static void setGlobalUseragent(const QString& userAgent);

    // The user-defaults key setGlobalUseragent registers.
    static QString userAgentDefaultsKey() { return QStringLiteral("UserAgent"); }
};
