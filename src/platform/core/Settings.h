#pragma once

#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <mutex>

namespace platform {

class Bundle;

// Values that live outside the program: service addresses, ids and keys.
//
// Each key gets its value from, later winning:
//   1. the bundle's "Settings.plist" (a dictionary of key -> text),
//   2. the environment: "POBBO_" + the key in upper snake case
//      (catalogueBaseURL -> POBBO_CATALOGUE_BASE_URL); an empty variable counts as unset,
//   3. the command line: "--" + the key in kebab case, "--catalogue-base-url=URL" or
//      "--catalogue-base-url URL".
// The names follow from the key, so a key added to Settings.plist is overridable at once.
// The keys of the typed accessors below are overridable even when the plist lacks them; two
// of them never come from the plist: "dataRoot" (POBBO_DATA_ROOT, --data-root) and "device"
// (POBBO_DEVICE, --device); nor does "reachability" (POBBO_REACHABILITY, --reachability), a
// test tool.
//
// Keys whose names mark them as secret (containing "key", "secret", "salt", "token" or
// "password") are never shown in full by describe(); nothing here logs a value.
class Settings {
public:
    static Settings& instance();

    Settings() = default;

    struct LoadReport {
        QStringList unknownOptions; // command-line arguments that name no setting (ignored)
        QStringList errors;         // problems with the plist or with option values
    };

    // Reads Settings.plist of the main bundle (or `bundle`), then the environment, then
    // `arguments` (as QCoreApplication::arguments() gives them: the first is the program and
    // is skipped). Replaces everything loaded or set before.
    LoadReport load(const QStringList& arguments,
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    LoadReport load(const QStringList& arguments, const QProcessEnvironment& environment,
                    const Bundle& bundle);

    QString value(const QString& key) const;
    bool contains(const QString& key) const;
    // Sets a value directly (tests).
    void setValue(const QString& key, const QString& value);
    // Every key that has a value, sorted.
    QStringList keys() const;
    // Where the value of `key` came from: "Settings.plist", "environment", "command line",
    // "set" or empty.
    QString sourceOf(const QString& key) const;
    // One line per key, "key = value (source)", secret values masked; safe for logs.
    QString describe() const;

    QString catalogueBaseURL() const;
    QString mediaElementBaseURL() const;
    QString mediaElementApiKey() const;
    QString imageServiceBaseURL() const;
    QString analyticsTrackingId() const;
    QString analyticsEndpoint() const;
    // The data root chosen outside the program, as an absolute path; empty when none was given.
    QString dataRoot() const;
    // The device profile name ("pad", "phone-480", ...); empty when none was given.
    QString deviceName() const;
    // The connection the app is told it has ("wifi", "cellular", "none"); empty: the system's.
    QString reachabilityName() const;

    // Name mapping, for every key.
    static QString environmentName(const QString& key); // "POBBO_CATALOGUE_BASE_URL"
    static QString optionName(const QString& key);      // "catalogue-base-url"
    static bool isSecretKey(const QString& key);

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

private:
    struct Entry {
        QString value;
        QString source;
    };

    mutable std::mutex mutex_;
    QMap<QString, Entry> entries_;
};

} // namespace platform
