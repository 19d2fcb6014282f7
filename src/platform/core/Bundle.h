#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <mutex>
#include <optional>

namespace platform {

// The app bundle: a folder of resources (Info.plist, Settings.plist, property lists, images,
// sounds, strings). The main bundle's folder is the environment variable POBBO_RESOURCES_DIR
// when set, else the resources folder the build was made from.
class Bundle {
public:
    static Bundle& main();

    explicit Bundle(const QString& resourcesPath);

    QString resourcesPath() const;
    // Points the bundle at another folder (tests); the information dictionary is read afresh.
    void setResourcesPath(const QString& path);
    // The folder the main bundle uses when nothing points it elsewhere.
    static QString defaultResourcesPath();

    // "Info.plist" of the bundle, read once. Empty when missing or damaged (with a warning).
    QVariantMap infoDictionary() const;
    QVariant objectForInfoDictionaryKey(const QString& key) const;
    // CFBundleIdentifier of the information dictionary.
    QString bundleIdentifier() const;

    // The path of the resource "<name>.<type>" (or "<name>" when the type is empty), looked up
    // in the bundle folder first and then in its subfolders. Empty when there is none or the
    // name tries to leave the bundle.
    QString pathForResource(const QString& name, const QString& type) const;

    // Reads the property list "<name>.plist" of the bundle. Missing or damaged: std::nullopt
    // and an error text.
    std::optional<QVariant> propertyList(const QString& name, QString* error = nullptr) const;

    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

private:
    mutable std::mutex mutex_;
    QString resourcesPath_;
    mutable std::optional<QVariantMap> info_;
};

} // namespace platform
